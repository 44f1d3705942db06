/*
 * Drives the main configurator window through its named actions, tab bar, menus and status panels,
 * using triggered actions and synthesized mouse and status events instead of real user input. Each
 * test function and each data row gets a fresh window from init, with only the ZMT document type
 * registered, and cleanup destroys it, so no state carries over between tests. File dialogs,
 * message prompts and the programmer launcher come from the rig as scripted objects: a test
 * preloads a file name or a device answer, triggers an action, then inspects the prompts shown and
 * the launcher calls recorded. Results are read back from the window's document list, device type,
 * action enabled states, titles and the files written to disk.
 */
#include "main_window_rig.h"

#include "appsettings/settings.h"
#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "devices/zmt/gui/zmt_window.h"
#include "shell/doc_tab_bar.h"
#include "shell/main_window.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vrs;

namespace {

// Builds a root object with one empty object under key, so ObjectWith("vrs") gives {"vrs": {}};
// tests use it for configurations whose only top-level key the window or document does not accept.
TJsonValue ObjectWith(const QString &key)
{
    TJsonValue root = TJsonValue::object();
    root.add(key, TJsonValue::object());
    return root;
}

} // namespace

// The rig is inherited privately so its members (w, dialogs, prompt, launcher, Path) are used
// unqualified here, while its functions do not turn into test slots.
class TestMainWindow : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithNoDocument();
    void actionTexts_data();
    void actionTexts();
    void tabPanelShownOnlyWithTwoDocuments();
    void newDocumentAlwaysOpensAnotherWindow();
    void saveAndOpenRoundTrip();
    void openReloadsOpenDocumentInPlace();
    void openRejectedFileShowsError_data();
    void openRejectedFileShowsError();
    void documentRejectingContentStaysOpen();
    void failedSaveReportsError();
    void tabMouse_data();
    void tabMouse();
    void closeAllResetsDeviceType();
    void deviceRead_data();
    void deviceRead();
    void deviceWriteAndFirmwarePassTypeModeAndJson();
    void windowReadReplacesOnlyItsOwnContent();
    void configFileExtension_data();
    void configFileExtension();
    void captionChangeReachesTabAndTitle();
    void hintsGoToFirstStatusPanel();
    void windowMenuListsDocuments();
    void aboutBoxShowsVersionAndDate();
    void withoutProgrammerNothingIsTransferred();

private:
    // Helpers look objects up by object name; Action and TabPanel return null for an unknown name,
    // and callers dereference the result directly, so a renamed object crashes the test rather
    // than failing it.
    TfmConfZMT *NewZmt();
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    QWidget *TabPanel() const { return w->findChild<QWidget *>(QStringLiteral("pTabs")); }
    QString DocName(TfmConfZMT *doc) const { return doc->Model().Name(); }

};

void TestMainWindow::init()
{
    // A failed creation aborts the current test before any step can use a null window.
    QVERIFY(CreateMainWindow({ZmtDocumentType()}));
}

void TestMainWindow::cleanup()
{
    DestroyMainWindow();
}

TfmConfZMT *TestMainWindow::NewZmt()
{
    // Relies on the new document becoming the active one as soon as the action returns; the cast
    // yields null if the active document is not a ZMT window.
    Action("actNewZMT")->trigger();
    return qobject_cast<TfmConfZMT *>(w->ActiveDocument());
}

void TestMainWindow::startsWithNoDocument()
{
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС-5"));
    // With no document the title is the bare product title and the device type is dtNone.
    QCOMPARE(w->DeviceType(), dtNone);
    QVERIFY(!TabPanel()->isVisibleTo(w));
    QVERIFY(!Action("actSaveAs")->isEnabled());
    QVERIFY(!Action("actCloseAll")->isEnabled());
    // Write entries need a document of a matching device type, so all three start disabled; read,
    // firmware, open and new stay available with nothing open.
    for (const char *write : {"actDevConfPLMWrite", "actDevConfNTRVWrite", "actDevConfZMTWrite"})
        QVERIFY2(!Action(write)->isEnabled(), write);
    for (const char *always : {"actDevConfPLMRead", "actDevConfZMTRead", "actDevRefirmware",
                               "actOpen", "actNewZMT"})
        QVERIFY2(Action(always)->isEnabled(), always);

    // VRS has no documents: its entries are there and disabled everywhere.
    QVERIFY(!Action("actNewVRS")->isEnabled());
    QVERIFY(!Action("actNewVRSCopy")->isEnabled());
    QVERIFY(Action("actNewZMTCopy")->isEnabled());
    // The VRS submenu is present but its menu action is disabled, matching the disabled VRS
    // entries above.
    auto *vrsMenu = w->findChild<QMenu *>(QStringLiteral("mniDevVRS"));
    QVERIFY(vrsMenu && !vrsMenu->menuAction()->isEnabled());

    // Open and save show pictures only.
    for (const char *name : {"btnOpen", "btnSave"}) {
        auto *button = w->findChild<QToolButton *>(QLatin1String(name));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QVERIFY(!button->icon().isNull());
    }
    auto *version = w->findChild<QLabel *>(QStringLiteral("sbMainPanel2"));
    QVERIFY(version->text().startsWith(QStringLiteral("Версия: ")));
    // Three dots means four dot-separated parts in the version text after the prefix.
    QCOMPARE(version->text().count(QLatin1Char('.')), 3);
}

void TestMainWindow::actionTexts_data()
{
    // An empty hint means no status tip and an empty QKeySequence means no shortcut for that
    // action.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addRow("new VRS") << "actNewVRS" << "ВРС-5" << "Новая конфигурация ВРС - 5" << QKeySequence();
    QTest::addRow("new PLM") << "actNewPLM" << "ПЛМ-3" << "Новая конфигурация ПЛМ-3" << QKeySequence();
    QTest::addRow("new NTRV") << "actNewNTRV" << "НТРВ-3" << "" << QKeySequence();
    QTest::addRow("new ZMT") << "actNewZMT" << "ЗМТ" << "Новая конфигурация" << QKeySequence();
    QTest::addRow("open") << "actOpen" << "Открыть конфигурацию..." << "Открыть конфигурацию" << QKeySequence(QStringLiteral("Ctrl+O"));
    QTest::addRow("save as") << "actSaveAs" << "Сохранить конфигурацию как..." << "Сохранить конфигурацию" << QKeySequence(QStringLiteral("Ctrl+Shift+S"));
    QTest::addRow("report") << "actReport" << "Отчёт (PDF)..." << "Сохранить отчёт о конфигурации активного документа в файл PDF" << QKeySequence();
    QTest::addRow("print") << "actPrint" << "Печать..." << "Напечатать отчёт о конфигурации активного документа" << QKeySequence(QStringLiteral("Ctrl+P"));
    QTest::addRow("close all") << "actCloseAll" << "Закрыть все" << "Закрыть все" << QKeySequence(QStringLiteral("Ctrl+W"));
    QTest::addRow("exit") << "actExit" << "Выход" << "Выход из программы" << QKeySequence();
    QTest::addRow("settings") << "actSettings" << "Настройки" << "Настройки" << QKeySequence();
    QTest::addRow("about") << "actShowAbout" << "О программе" << "О программе" << QKeySequence(Qt::Key_F1);
    QTest::addRow("write ZMT") << "actDevConfZMTWrite" << "Записать конфигурацию" << "" << QKeySequence();
    QTest::addRow("read PLM") << "actDevConfPLMRead" << "Прочитать конфигурацию" << "" << QKeySequence();
    QTest::addRow("firmware") << "actDevRefirmware" << "Обновить прошивку" << "" << QKeySequence();
    QTest::addRow("cascade") << "actWindowCascade" << "Каскадом" << "Каскадом" << QKeySequence();
    QTest::addRow("tile h") << "actWindowTileHorizontal" << "Выровнять горизонтально" << "Выровнять горизонтально" << QKeySequence();
    QTest::addRow("close window") << "actWindowClose" << "Закрыть окно" << "Закрыть окно" << QKeySequence(QStringLiteral("Ctrl+F4"));
}

void TestMainWindow::actionTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QKeySequence, shortcut);
    // Looked up by the row's name; a row naming a missing action fails here instead of crashing.
    QAction *action = w->findChild<QAction *>(name);
    QVERIFY(action);
    // The "&" marks the mnemonic letter; it is not shown.
    QCOMPARE(QString(action->text()).remove(QLatin1Char('&')), caption);
    QCOMPARE(action->statusTip(), hint);
    QCOMPARE(action->shortcut(), shortcut);
}

void TestMainWindow::tabPanelShownOnlyWithTwoDocuments()
{
    // The tab panel is hidden with one document, shown with two and hidden again after dropping
    // back to one, while the tab bar itself keeps a tab for the single remaining window.
    TfmConfZMT *first = NewZmt();
    QVERIFY(first);
    QVERIFY(!TabPanel()->isVisibleTo(w));
    TfmConfZMT *second = NewZmt();
    QVERIFY(second && second != first);
    QVERIFY(TabPanel()->isVisibleTo(w));
    QCOMPARE(w->TabBar()->count(), 2);
    // Closing the first window removes its tab, so index 0 now refers to the second document.
    first->close();
    QVERIFY(!TabPanel()->isVisibleTo(w));
    QCOMPARE(w->TabBar()->count(), 1);
    QCOMPARE(w->TabBar()->WindowAt(0), second);
}

void TestMainWindow::newDocumentAlwaysOpensAnotherWindow()
{
    // Each New action opens a separate window rather than reusing the current one, and the device
    // type follows the documents' type.
    NewZmt();
    NewZmt();
    QCOMPARE(w->Documents().size(), 2);
    QCOMPARE(w->DeviceType(), dtZMT);
    // With documents open the title joins the product title with the active document's caption.
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - Контроллер электросчетчиков"));
    QVERIFY(Action("actDevConfZMTWrite")->isEnabled());
    QVERIFY(!Action("actDevConfPLMWrite")->isEnabled());
    QVERIFY(Action("actSaveAs")->isEnabled());
}

void TestMainWindow::saveAndOpenRoundTrip()
{
    TfmConfZMT *doc = NewZmt();
    // The name is typed into the editor so the JSON built next reflects what the user entered.
    doc->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Счётчик №1"));
    // A copy is kept so the file contents and the reloaded root can both be compared with it.
    const TJsonValue built = *doc->BuildJSON();

    // The scripted save dialog returns this path; an empty prompt list afterwards means no error
    // was shown.
    dialogs->saveName = Path(QStringLiteral("meter.vr5"));
    Action("actSaveAs")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    TJsonValue stored;
    // The file is decoded here independently of the window, so the check covers what was actually
    // written, not what the window holds.
    QVERIFY(ReadConfigFile(dialogs->saveName, &stored, nullptr));
    QCOMPARE(stored, built);

    // Closing everything first makes the open create a fresh document instead of reloading an
    // existing one.
    Action("actCloseAll")->trigger();
    QVERIFY(w->Documents().isEmpty());
    dialogs->openName = dialogs->saveName;
    Action("actOpen")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    QCOMPARE(w->Documents().size(), 1);
    auto *opened = qobject_cast<TfmConfZMT *>(w->Documents().first());
    QVERIFY(opened);
    QCOMPARE(DocName(opened), QStringLiteral("Счётчик №1"));
    QCOMPARE(opened->findChild<QLineEdit *>(QStringLiteral("edName"))->text(),
             QStringLiteral("Счётчик №1"));
    // LoadedRoot keeps the root the document accepted when it was loaded from the file.
    QVERIFY(opened->LoadedRoot().has_value());
    QCOMPARE(*opened->LoadedRoot(), built);
    QCOMPARE(w->DeviceType(), dtZMT);
}

void TestMainWindow::openReloadsOpenDocumentInPlace()
{
    // With two documents open, opening a file loads it into the active document in place: the
    // count stays at 2 and the older window keeps its empty name.
    TfmConfZMT *older = NewZmt();
    TfmConfZMT *active = NewZmt();
    QCOMPARE(w->ActiveDocument(), active);
    const QString file = Path(QStringLiteral("b.vr5"));
    // The file holds a ZMT configuration whose name is B and whose own id is 7, as the checks
    // below read back.
    QVERIFY(WriteConfigFile(file, ZmtRoot(QStringLiteral("B"), 7), nullptr));

    dialogs->openName = file;
    Action("actOpen")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    QCOMPARE(w->Documents().size(), 2);
    QCOMPARE(DocName(active), QStringLiteral("B"));
    QCOMPARE(active->Model().OwnId(), quint16(7));
    QCOMPARE(DocName(older), QString());
}

void TestMainWindow::openRejectedFileShowsError_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    // Rows cover a missing file, an empty file, plain JSON without encoding, an encoded array and
    // an encoded object with no known key; each must give exactly one error prompt naming the file
    // and leave no document open.
    QTest::addRow("missing file") << QByteArray() << false;
    QTest::addRow("empty file") << QByteArray() << true;
    QTest::addRow("not encoded") << QByteArray("{\"whmeter\": {}}") << true;
    QTest::addRow("list, not object") << EncodeConfig("[1, 2]", kConfigKey) << true;
    QTest::addRow("no known key") << EncodeConfigText(ObjectWith(QStringLiteral("vrs"))) << true;
}

void TestMainWindow::openRejectedFileShowsError()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    const QString file = Path(QStringLiteral("bad.vr5"));
    // For the missing-file row nothing is written, so the open fails when reading the file.
    if (exists) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    dialogs->openName = file;
    Action("actOpen")->trigger();
    QCOMPARE(prompt->shown.size(), 1);
    QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Error);
    QCOMPARE(prompt->shown.first().caption, QStringLiteral("Конфигуратор ВРС - 5"));
    // The message must name the file; on failure the actual text is printed.
    QVERIFY2(prompt->shown.first().text.contains(QStringLiteral("bad.vr5")),
             qPrintable(prompt->shown.first().text));
    QVERIFY(w->Documents().isEmpty());
    // No document was created, so the device type stays dtNone.
    QCOMPARE(w->DeviceType(), dtNone);
}

void TestMainWindow::documentRejectingContentStaysOpen()
{
    // The whmeter key is known, so a document is created, but a string id is refused by the
    // document: LoadDocument still returns true, one error is shown and the window stays open
    // without a LoadedRoot.
    TJsonValue root = ObjectWith(QStringLiteral("whmeter"));
    root.find(QStringLiteral("whmeter"))->add(QStringLiteral("id"), QStringLiteral("abc"));
    QVERIFY(w->LoadDocument(root, dtNone));
    QCOMPARE(prompt->shown.size(), 1);
    QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Error);
    QCOMPARE(w->Documents().size(), 1);
    QVERIFY(!w->Documents().first()->LoadedRoot().has_value());
}

void TestMainWindow::failedSaveReportsError()
{
    NewZmt();
    // The folder does not exist, so writing fails; the test expects one error, no file created and
    // the document still open.
    dialogs->saveName = Path(QStringLiteral("no-such-folder/meter.vr5"));
    Action("actSaveAs")->trigger();
    QCOMPARE(prompt->shown.size(), 1);
    QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Error);
    QVERIFY(!QFile::exists(dialogs->saveName));
    QCOMPARE(w->Documents().size(), 1);
}

void TestMainWindow::tabMouse_data()
{
    // Double click and the close box close the tab's window; a single click on the text only
    // activates it.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("closes");
    QTest::addRow("double click") << "double" << true;
    QTest::addRow("close box") << "box" << true;
    QTest::addRow("click on text") << "text" << false;
}

void TestMainWindow::tabMouse()
{
    QFETCH(QString, gesture);
    QFETCH(bool, closes);
    TfmConfZMT *first = NewZmt();
    TfmConfZMT *second = NewZmt();
    // The QPointer turns null once the first window is deleted, which is how the test detects that
    // it closed.
    QPointer<TfmConfZMT> watched(first);
    TDocTabBar *bar = w->TabBar();
    QCOMPARE(w->ActiveDocument(), second);

    // A point 30 pixels in from the tab's left edge at mid height is taken to lie on the text and
    // away from the close box.
    const QRect tab = bar->tabRect(0);
    const QPoint onText(tab.left() + 30, tab.center().y());
    if (gesture == QLatin1String("double")) {
        QTest::mouseDClick(bar, Qt::LeftButton, {}, onText);
    } else if (gesture == QLatin1String("box")) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->CloseBoxRect(0).center());
    } else {
        QTest::mouseClick(bar, Qt::LeftButton, {}, onText);
    }
    // Pending deleteLater requests are processed now so a closed window is already destroyed when
    // the checks run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A closing gesture leaves only the second window; a plain click makes the first one active
    // and selects tab 0.
    if (closes) {
        QVERIFY(watched.isNull());
        QCOMPARE(bar->count(), 1);
        QCOMPARE(bar->WindowAt(0), second);
    } else {
        QVERIFY(!watched.isNull());
        QCOMPARE(bar->count(), 2);
        QCOMPARE(w->ActiveDocument(), first);
        QCOMPARE(bar->currentIndex(), 0);
    }
}

void TestMainWindow::closeAllResetsDeviceType()
{
    // Close all returns the window to its starting state: device type dtNone, no tabs, write, save
    // and close-all disabled, bare title.
    NewZmt();
    NewZmt();
    QCOMPARE(w->DeviceType(), dtZMT);
    Action("actCloseAll")->trigger();
    QCOMPARE(w->DeviceType(), dtNone);
    QVERIFY(w->Documents().isEmpty());
    QCOMPARE(w->TabBar()->count(), 0);
    QVERIFY(!Action("actDevConfZMTWrite")->isEnabled());
    QVERIFY(!Action("actSaveAs")->isEnabled());
    QVERIFY(!Action("actCloseAll")->isEnabled());
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС-5"));
}

void TestMainWindow::deviceRead_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("error");
    // The device answer is compact JSON text of a ZMT configuration named dev with own id 9.
    const QByteArray zmt = PrintCompact(ZmtRoot(QStringLiteral("dev"), 9));
    QTest::addRow("ZMT read") << "actDevConfZMTRead" << int(dtZMT) << QVariant(zmt) << 1 << false;
    // A PLM read falls back to the other members of the device's set.
    QTest::addRow("PLM read, ZMT member") << "actDevConfPLMRead" << int(dtPLM) << QVariant(zmt) << 1 << false;
    // A ZMT read whose answer holds only an asudd member opens nothing and reports an error.
    QTest::addRow("ZMT read, PLM member only")
        << "actDevConfZMTRead" << int(dtZMT)
        << QVariant(PrintCompact(ObjectWith(QStringLiteral("asudd")))) << 0 << true;
    // An invalid QVariant leaves the launcher's answer untouched; this row expects no document and
    // no error prompt.
    QTest::addRow("nothing read") << "actDevConfZMTRead" << int(dtZMT) << QVariant() << 0 << false;
    QTest::addRow("not an object") << "actDevConfZMTRead" << int(dtZMT) << QVariant(QByteArray("[1]")) << 0 << true;
    QTest::addRow("damaged text") << "actDevConfZMTRead" << int(dtZMT) << QVariant(QByteArray("{\"whm")) << 0 << true;
}

void TestMainWindow::deviceRead()
{
    QFETCH(QString, action);
    QFETCH(int, type);
    QFETCH(QVariant, answer);
    QFETCH(int, documents);
    QFETCH(bool, error);
    if (answer.isValid())
        launcher->answer = answer.toByteArray();
    w->findChild<QAction *>(action)->trigger();

    // Every read calls the launcher once with the action's device type, read mode and no JSON.
    QCOMPARE(launcher->calls.size(), 1);
    QCOMPARE(int(launcher->calls.first().type), type);
    QCOMPARE(launcher->calls.first().mode, pmReadConfig);
    QVERIFY(launcher->calls.first().json.isEmpty());
    QCOMPARE(w->Documents().size(), documents);
    QCOMPARE(prompt->shown.size(), error ? 1 : 0);
    if (documents) {
        auto *doc = qobject_cast<TfmConfZMT *>(w->Documents().first());
        // Own id 9 comes from the answer in both the ZMT and PLM rows, so a PLM read can still
        // produce a ZMT document.
        QCOMPARE(doc->Model().OwnId(), quint16(9));
        QCOMPARE(w->DeviceType(), dtZMT);

        // Reading again reloads the same document.
        w->findChild<QAction *>(action)->trigger();
        QCOMPARE(w->Documents().size(), 1);
    }
}

void TestMainWindow::deviceWriteAndFirmwarePassTypeModeAndJson()
{
    TfmConfZMT *doc = NewZmt();
    // A write sends the active document's JSON in compact form; the prefix check pins the whmeter
    // key and en as its first field.
    Action("actDevConfZMTWrite")->trigger();
    QCOMPARE(launcher->calls.size(), 1);
    QCOMPARE(launcher->calls[0].type, dtZMT);
    QCOMPARE(launcher->calls[0].mode, pmWriteConfig);
    QCOMPARE(launcher->calls[0].json, PrintCompact(*doc->BuildJSON()));
    QVERIFY(launcher->calls[0].json.startsWith("{\"whmeter\":{\"en\":true,"));

    // The write goes by the current device type: after a read for another
    // type it does nothing, even through the ZMT entry.
    launcher->answer = std::nullopt;
    Action("actDevConfPLMRead")->trigger();
    QCOMPARE(w->DeviceType(), dtPLM);
    QVERIFY(!Action("actDevConfZMTWrite")->isEnabled());
    Action("actDevConfZMTWrite")->trigger();
    // The count stays at 2: only the PLM read reached the launcher, the ZMT write did not.
    QCOMPARE(launcher->calls.size(), 2);

    // Firmware update always goes out with dtNone and no JSON, whatever documents are open.
    Action("actDevRefirmware")->trigger();
    QCOMPARE(launcher->calls.size(), 3);
    QCOMPARE(launcher->calls[2].type, dtNone);
    QCOMPARE(launcher->calls[2].mode, pmFirmware);
    QVERIFY(launcher->calls[2].json.isEmpty());
}

void TestMainWindow::windowReadReplacesOnlyItsOwnContent()
{
    // The window's own Read button replaces only that window's content; the second document keeps
    // its empty name.
    TfmConfZMT *first = NewZmt();
    TfmConfZMT *second = NewZmt();
    launcher->answer = PrintCompact(ZmtRoot(QStringLiteral("from device"), 5));
    first->findChild<QPushButton *>(QStringLiteral("btnRead"))->click();
    QCOMPARE(launcher->calls.size(), 1);
    QCOMPARE(launcher->calls.first().type, dtZMT);
    QCOMPARE(launcher->calls.first().mode, pmReadConfig);
    QCOMPARE(DocName(first), QStringLiteral("from device"));
    QCOMPARE(DocName(second), QString());
    QCOMPARE(w->Documents().size(), 2);

    // A configuration the window rejects leaves it as it was, with a message.
    launcher->answer = PrintCompact(ObjectWith(QStringLiteral("ntrv")));
    first->findChild<QPushButton *>(QStringLiteral("btnRead"))->click();
    QCOMPARE(prompt->shown.size(), 1);
    QCOMPARE(prompt->shown.first().text, QStringLiteral("Некорректная конфигурация"));
    QCOMPARE(DocName(first), QStringLiteral("from device"));

    // The second window's Write button sends that window's own JSON.
    second->findChild<QPushButton *>(QStringLiteral("btnWrite"))->click();
    QCOMPARE(launcher->calls.last().mode, pmWriteConfig);
    QCOMPARE(launcher->calls.last().json, PrintCompact(*second->BuildJSON()));
}

void TestMainWindow::configFileExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // WithConfigExtension adds .vr5 only when the file name itself has no extension; a dot in a
    // folder name does not count, and a different extension is kept.
    QTest::addRow("no extension") << "/tmp/meter" << "/tmp/meter.vr5";
    QTest::addRow("own extension") << "/tmp/meter.vr5" << "/tmp/meter.vr5";
    QTest::addRow("other extension") << "/tmp/meter.txt" << "/tmp/meter.txt";
    QTest::addRow("dot in folder only") << "/tmp/a.b/meter" << "/tmp/a.b/meter.vr5";
}

void TestMainWindow::configFileExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(WithConfigExtension(typed), saved);
}

void TestMainWindow::captionChangeReachesTabAndTitle()
{
    TfmConfZMT *first = NewZmt();
    TfmConfZMT *second = NewZmt();
    // Retitling a window updates its tab text at once; the main title follows only the active
    // document, which is still the second one.
    first->setWindowTitle(QStringLiteral("Первый"));
    QCOMPARE(w->TabBar()->tabText(0), QStringLiteral("Первый"));
    // The title follows the active document, which is the other one.
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - Контроллер электросчетчиков"));
    second->setWindowTitle(QStringLiteral("Второй"));
    QCOMPARE(w->TabBar()->tabText(1), QStringLiteral("Второй"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - Второй"));
}

void TestMainWindow::hintsGoToFirstStatusPanel()
{
    auto *panel = w->findChild<QLabel *>(QStringLiteral("sbMainPanel0"));
    auto *open = w->findChild<QToolButton *>(QStringLiteral("btnOpen"));
    // The status tip event is sent straight to the button and must land in panel 0, leaving the
    // version panel 2 unchanged.
    QStatusTipEvent tip(open->statusTip());
    QCoreApplication::sendEvent(open, &tip);
    QCOMPARE(panel->text(), QStringLiteral("Открыть конфигурацию"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("sbMainPanel2"))->text().left(8),
             QStringLiteral("Версия: "));

    NewZmt();
    NewZmt();
    TDocTabBar *bar = w->TabBar();
    // Hovering a tab shows its document's text in panel 0; QTRY waits because the hint may arrive
    // only after further events, and a Leave event clears the panel.
    QTest::mouseMove(bar, bar->tabRect(0).center());
    QTRY_COMPARE(panel->text(), QStringLiteral("Контроллер электросчетчиков"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    QCOMPARE(panel->text(), QString());
}

void TestMainWindow::windowMenuListsDocuments()
{
    TfmConfZMT *first = NewZmt();
    NewZmt();
    first->setWindowTitle(QStringLiteral("Первый"));
    auto *menu = w->findChild<QMenu *>(QStringLiteral("mniWindows"));
    // Emitting aboutToShow rebuilds the document list without opening the menu; documents appear
    // as checkable entries numbered &1, &2 in tab order.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList entries;
    QAction *firstEntry = nullptr;
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions)
        if (a->isCheckable()) {
            entries << a->text();
            if (!firstEntry)
                firstEntry = a;
        }
    QCOMPARE(entries, QStringList({QStringLiteral("&1 Первый"),
                                   QStringLiteral("&2 Контроллер электросчетчиков")}));
    // The first entry is unchecked because the second document is active; triggering it activates
    // the first.
    QVERIFY(!firstEntry->isChecked());
    firstEntry->trigger();
    QCOMPARE(w->ActiveDocument(), first);

    // Listing again does not pile up entries.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    // Only checkable entries are counted, so separators and fixed items do not affect the total.
    int count = 0;
    for (QAction *a : menu->actions())
        count += a->isCheckable() ? 1 : 0;
    QCOMPARE(count, 2);
}

void TestMainWindow::aboutBoxShowsVersionAndDate()
{
    QString version;
    // The about box runs modally inside trigger, so this zero-delay timer fires within its event
    // loop, reads the version label and closes the box so trigger can return.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        version = box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
        box->close();
    });
    Action("actShowAbout")->trigger();
    // Expected form is four dot-separated numbers followed by eight digits in parentheses.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+ \\(\\d{8}\\)$"))
                 .match(version).hasMatch(),
             qPrintable(version));
    QVERIFY(prompt->shown.isEmpty());
}

void TestMainWindow::withoutProgrammerNothingIsTransferred()
{
    // The window is built directly with only settings and a prompt, and no launcher; the ZMT read
    // must then show one information prompt and open nothing.
    TfmMain bare(std::make_unique<TSettings>(Path(QStringLiteral("bare.xml")), false));
    auto p = std::make_unique<ScriptedPrompt>();
    // The raw pointer is taken before ownership moves into the window, so the prompt can still be
    // inspected afterwards.
    ScriptedPrompt *told = p.get();
    bare.SetPrompt(std::move(p));
    bare.findChild<QAction *>(QStringLiteral("actDevConfZMTRead"))->trigger();
    QCOMPARE(told->shown.size(), 1);
    QCOMPARE(told->shown.first().kind, Prompt::Kind::Information);
    QVERIFY(bare.Documents().isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
