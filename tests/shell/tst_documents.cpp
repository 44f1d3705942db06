/*
 * Drives the main window as a user would and checks what becomes of documents and files: the
 * recent files menu and its stored list, files opened together or dropped, mnemonics, shortcuts
 * and the save question box, a small screen, the modified mark, the question before unsaved work
 * is lost, failed saves, Save against Save As, keyboard editing and accessibility. Each test
 * starts on a fresh window from MainWindowRig, with its files under the rig's directory. The rig's
 * dialogs, prompt and launcher members are set before an action, with a file name, a save answer
 * or a device's reply, and read after it for questions, messages and device launches.
 */
#include "main_window_rig.h"

#include "appsettings/settings.h"
#include "config/config_file.h"
#include "config/json.h"
#include "shell/doc_tab_bar.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/plm/gui/sensor_lists.h"
#include "devices/zmt/gui/zmt_window.h"
#include "shell/main_window.h"
#include "shell/about_box.h"
#include "shell/qt_translations.h"
#include "shell/settings_dialog.h"
#include "ui/message_box_prompt.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace vrs;

namespace {

// The mnemonic letter of a menu text ("&Файл" gives "ф"), empty when none.
QString Mnemonic(const QString &text)
{
    // Looks for the first '&' that is not doubled: "&&" is a literal ampersand and is skipped
    // whole, and the i + 1 bound ignores a trailing '&'. "О&тмена" gives "т", "A&&B" gives an
    // empty string.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i;
    }
    return QString();
}

// Every entry of the menu and its submenus has a mnemonic of its own.
void CheckMnemonics(const QString &path, const QList<QAction *> &entries)
{
    // Letters need only differ within one menu level; each submenu is checked against a list of
    // its own.
    QStringList letters;
    for (QAction *entry : entries) {
        // Separators and hidden entries carry no mnemonic to check and are skipped.
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        const QString where = path + QStringLiteral(" / ") + entry->text();
        const QString letter = Mnemonic(entry->text());
        QVERIFY2(!letter.isEmpty(), qPrintable(where + QStringLiteral(": no mnemonic")));
        QVERIFY2(!letters.contains(letter), qPrintable(where + QStringLiteral(": repeated")));
        letters << letter;
        if (QMenu *sub = entry->menu()) {
            CheckMnemonics(where, sub->actions());
            // A failed QVERIFY inside the recursive call only returns from that call, so the
            // failure is checked here to stop the whole walk at the first one.
            if (QTest::currentTestFailed())
                return;
        }
    }
}

} // namespace

// Lets Prompt::SaveAnswer serve as a column type in the data functions and as a QFETCH type.
Q_DECLARE_METATYPE(vrs::Prompt::SaveAnswer)

// What a user expects of documents and files: recent files, files given on
// the command line or dropped, the keyboard, and a window that fits.
class TestDocuments : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recentFilesFollowOpenAndSave();
    void recentFileThatIsGoneIsDropped();
    void recentFilesKeptInSettings();
    void filesOpenedTogether();
    void droppedFilesOpen();
    void menusHaveMnemonics();
    void dialogButtonsHaveMnemonics_data();
    void dialogButtonsHaveMnemonics();
    void saveQuestionBox_data();
    void saveQuestionBox();
    void keyboardShortcuts();
    void qtDialogsSpeakRussian();
    void fitsSmallScreen();

    void modifiedMarkFollowsChanges();
    void questionBeforeWorkIsLost_data();
    void questionBeforeWorkIsLost();
    void failedSaveKeepsDocument_data();
    void failedSaveKeepsDocument();
    void saveAfterSaveAsWritesTheSameFile();
    void documentsOfOneTypeToldApart();
    void keyboardEditsCells();
    void plmListsMarkTheDocument();
    void accessibleNames_data();
    void accessibleNames();
    void tabClosedThroughAccessibility();

private:
    TfmConfZMT *NewZmt();
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    // cleanPath gives each file a single spelling, so lists of paths compare like with like.
    QString Path(const QString &name) const { return QDir::cleanPath(dir->filePath(name)); }
    QString WriteZmt(const QString &name, const QString &title);
    QStringList RecentEntries() const;
    // Types into the name field, as the user does (Latin letters: the test
    // keyboard knows no others).
    void TypeName(TfmConfZMT *doc, const QString &text);
    QString NameField(TfmConfZMT *doc) const
    {
        return doc->findChild<QLineEdit *>(QStringLiteral("edName"))->text();
    }

};

void TestDocuments::init()
{
    QVERIFY(CreateMainWindow({ZmtDocumentType(), PlmDocumentType(), NtrvDocumentType()}));
}

void TestDocuments::cleanup()
{
    DestroyMainWindow();
}

TfmConfZMT *TestDocuments::NewZmt()
{
    Action("actNewZMT")->trigger();
    // The new document becomes the active one, which is how it is found.
    return qobject_cast<TfmConfZMT *>(w->ActiveDocument());
}

QString TestDocuments::WriteZmt(const QString &name, const QString &title)
{
    const QString file = Path(name);
    if (!WriteConfigFile(file, ZmtRoot(title), nullptr))
        return QString();
    return file;
}

void TestDocuments::TypeName(TfmConfZMT *doc, const QString &text)
{
    QTest::keyClicks(doc->findChild<QLineEdit *>(QStringLiteral("edName")), text);
}

QStringList TestDocuments::RecentEntries() const
{
    QStringList files;
    // Reads each entry's data, which holds the full path, not its numbered menu text.
    const QList<QAction *> entries = w->findChild<QMenu *>(QStringLiteral("mniRecent"))->actions();
    for (QAction *entry : entries)
        files << entry->data().toString();
    return files;
}

void TestDocuments::recentFilesFollowOpenAndSave()
{
    auto *recent = w->findChild<QMenu *>(QStringLiteral("mniRecent"));
    QVERIFY(recent);
    // With no recent files the submenu is disabled.
    QVERIFY(!recent->menuAction()->isEnabled());

    dialogs->openName = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    Action("actOpen")->trigger();
    // a.vr5 is opened, then a new document is saved as b.vr5, so the newest file, b.vr5, comes
    // first.
    NewZmt();
    dialogs->saveName = Path(QStringLiteral("b.vr5"));
    Action("actSaveAs")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    QCOMPARE(RecentEntries(), QStringList({Path("b.vr5"), Path("a.vr5")}));
    QVERIFY(recent->menuAction()->isEnabled());
    // The visible text numbers each entry as its mnemonic ("&1 ") and shows the path with native
    // separators.
    QCOMPARE(recent->actions().first()->text(),
             QStringLiteral("&1 ") + QDir::toNativeSeparators(Path("b.vr5")));

    // Choosing an entry opens that file and moves it to the front.
    Action("actCloseAll")->trigger();
    // After closing all, entry 1 is a.vr5; opening it moves it to the front, giving a, b.
    recent->actions().at(1)->trigger();
    QCOMPARE(w->Documents().size(), 1);
    auto *opened = qobject_cast<TfmConfZMT *>(w->Documents().first());
    QCOMPARE(opened->Model().Name(), QStringLiteral("A"));
    QCOMPARE(RecentEntries(), QStringList({Path("a.vr5"), Path("b.vr5")}));

    // A file that could not be opened is not remembered.
    dialogs->openName = Path(QStringLiteral("absent.vr5"));
    Action("actOpen")->trigger();
    QCOMPARE(RecentEntries(), QStringList({Path("a.vr5"), Path("b.vr5")}));
}

void TestDocuments::recentFileThatIsGoneIsDropped()
{
    const QString gone = WriteZmt(QStringLiteral("gone.vr5"), QStringLiteral("G"));
    const QString kept = WriteZmt(QStringLiteral("kept.vr5"), QStringLiteral("K"));
    // Opened in this order, kept.vr5 ends first and gone.vr5 second in the list, which is the
    // entry triggered below.
    w->OpenFiles({gone, kept});
    Action("actCloseAll")->trigger();
    QVERIFY(QFile::remove(gone));

    auto *recent = w->findChild<QMenu *>(QStringLiteral("mniRecent"));
    recent->actions().at(1)->trigger();
    // The missing file gives one warning naming its native path, no document opens and the entry
    // leaves the list.
    QCOMPARE(prompt->shown.size(), 1);
    QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Warning);
    QVERIFY(prompt->shown.first().text.contains(QDir::toNativeSeparators(gone)));
    QVERIFY(w->Documents().isEmpty());
    QCOMPARE(RecentEntries(), QStringList({kept}));
}

void TestDocuments::recentFilesKeptInSettings()
{
    const QString file = WriteZmt(QStringLiteral("kept.vr5"), QStringLiteral("K"));
    w->OpenFiles({file});
    // Closing the main window stores the list in settings.xml, which a new TSettings reads back.
    w->close();
    TSettings again(Path(QStringLiteral("settings.xml")));
    QCOMPARE(again.RecentFiles().Files(), QStringList({file}));
}

// Files named at start: every good one opens, a bad one is reported alone.
void TestDocuments::filesOpenedTogether()
{
    const QString a = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    QFile bad(Path(QStringLiteral("bad.vr5")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a configuration");
    bad.close();
    // The bad file comes first, so a failure there must not stop a.vr5 from opening: one message,
    // one document.
    w->OpenFiles({Path(QStringLiteral("bad.vr5")), a});
    QCOMPARE(prompt->shown.size(), 1);
    QVERIFY(prompt->shown.first().text.contains(QStringLiteral("bad.vr5")));
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(qobject_cast<TfmConfZMT *>(w->Documents().first())->Model().Name(), QStringLiteral("A"));
}

void TestDocuments::droppedFilesOpen()
{
    const QString a = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(Path(QStringLiteral("notes.txt"))),
                  QUrl(QStringLiteral("https://example.org/c.vr5"))});
    // ConfigFilesIn keeps the local configuration file and drops the text file and the remote URL,
    // even though that URL ends in .vr5.
    QCOMPARE(ConfigFilesIn(&data), QStringList({a}));

    const QPoint at = w->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // The drag is accepted on entry because the data holds a configuration file.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    QVERIFY(drop.isAccepted());
    // QTRY: the dropped file may open only after the drop event has returned.
    QTRY_COMPARE(w->Documents().size(), 1);
    QVERIFY(prompt->shown.isEmpty());

    // Other files are refused at the door.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(Path(QStringLiteral("notes.txt")))});
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Events start out accepted, so acceptance is cleared first; otherwise a refusal could not be
    // told from an event nobody handled.
    refused.setAccepted(false);
    QApplication::sendEvent(w, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestDocuments::menusHaveMnemonics()
{
    NewZmt();
    NewZmt();
    // The walk starts at the menu bar, whose entries are the top menus; the path built up names
    // the entry in any failure message.
    CheckMnemonics(QStringLiteral("menu bar"), w->menuBar()->actions());
}

void TestDocuments::dialogButtonsHaveMnemonics_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addRow("settings") << "settings";
    QTest::addRow("about") << "about";
}

void TestDocuments::dialogButtonsHaveMnemonics()
{
    QFETCH(QString, dialog);
    std::unique_ptr<QDialog> box;
    if (dialog == QStringLiteral("settings"))
        box = std::make_unique<TfmSettings>(w);
    else
        box = std::make_unique<TfmAbout>(w);
    // All buttons of the dialog are collected, nested ones too; buttons without text are skipped.
    const QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
    QStringList letters;
    for (QAbstractButton *button : buttons) {
        if (button->text().isEmpty())
            continue;
        const QString letter = Mnemonic(button->text());
        QVERIFY2(!letter.isEmpty(), qPrintable(button->text()));
        QVERIFY2(!letters.contains(letter), qPrintable(button->text()));
        letters << letter;
    }
    // At least one letter must have been found, so a dialog whose buttons all lack text cannot
    // pass.
    QVERIFY(!letters.isEmpty());
}

void TestDocuments::saveQuestionBox_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<Prompt::SaveAnswer>("answer");
    QTest::addRow("Сохранить") << "btnSave" << Prompt::SaveAnswer::Save;
    QTest::addRow("Не сохранять") << "btnDiscard" << Prompt::SaveAnswer::Discard;
    QTest::addRow("Отмена") << "btnCancel" << Prompt::SaveAnswer::Cancel;
    // Escape answers as Cancel, the same as the Отмена button.
    QTest::addRow("Esc") << "Esc" << Prompt::SaveAnswer::Cancel;
}

// The real question box: its three buttons, in Russian with their letters.
void TestDocuments::saveQuestionBox()
{
    QFETCH(QString, press);
    QFETCH(Prompt::SaveAnswer, answer);
    TMessageBoxPrompt real(w);
    QStringList texts;
    // The zero-delay timer fires once AskSave's modal box runs its event loop; it records the
    // three button texts, then presses the chosen button or Escape so that AskSave returns.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Without a modal box nothing is recorded or pressed.
        if (!box)
            return;
        for (const char *name : {"btnSave", "btnDiscard", "btnCancel"})
            texts << box->findChild<QAbstractButton *>(QLatin1String(name))->text();
        if (press == QStringLiteral("Esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->findChild<QAbstractButton *>(press)->click();
    });
    QCOMPARE(real.AskSave(QStringLiteral("Вопрос"), QStringLiteral("Документ изменён.")), answer);
    // Each button has a mnemonic of its own: С, Н and т.
    QCOMPARE(texts, QStringList({QStringLiteral("&Сохранить"), QStringLiteral("&Не сохранять"),
                                 QStringLiteral("О&тмена")}));
}

void TestDocuments::keyboardShortcuts()
{
    QCOMPARE(Action("actOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(Action("actNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    // actNew is added to the main window itself so that its shortcut fires from the window, not
    // only through a menu that holds it.
    QVERIFY(w->actions().contains(Action("actNew")));
    // Ctrl+N drops down the choice of device type.
    auto *choice = w->findChild<QMenu *>(QStringLiteral("pmDevice"));
    // Ctrl+N opens the device type menu pmDevice, which is closed again so it does not stay open.
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(choice->isVisible());
    choice->close();
}

void TestDocuments::qtDialogsSpeakRussian()
{
    // InstallQtTranslations returns false when Qt's catalogues cannot be found, and the message
    // names the package that holds them.
    QVERIFY2(InstallQtTranslations(*QCoreApplication::instance()),
             "Qt's translations (qt6-translations-l10n) are not installed");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

// The offscreen screen is 800×600: the first start fits it, status panels
// included, and new documents open where they can be seen.
void TestDocuments::fitsSmallScreen()
{
    const QRect available = w->screen()->availableGeometry();
    QVERIFY2(available.contains(w->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())));
    QVERIFY(w->minimumSizeHint().width() <= 800);
    QVERIFY(w->minimumSizeHint().height() <= 600);
    for (int i = 0; i < 3; ++i) {
        QWidget *panel = w->statusBar()->findChild<QWidget *>(QStringLiteral("sbMainPanel%1").arg(i));
        // Each of the three status panels must be wide enough for ten digits, measured with the
        // width of '0'.
        QVERIFY(panel->width() >= panel->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    }
    // Smaller still, so a new document is larger than the area left for it.
    w->resize(640, 480);
    // Waits until the resize has taken effect before the viewport is measured.
    QTRY_COMPARE(w->size(), QSize(640, 480));
    const QRect area = w->MdiArea()->viewport()->rect();
    // Six documents are opened in turn, and each must lie wholly inside the viewport of the 640 ×
    // 480 window.
    for (int i = 0; i < 6; ++i) {
        TfmConfZMT *doc = NewZmt();
        QVERIFY2(area.contains(doc->geometry()), qPrintable(QString::number(i)));
    }
}

void TestDocuments::modifiedMarkFollowsChanges()
{
    TfmConfZMT *doc = NewZmt();
    QVERIFY(!doc->IsModified());
    // The "[*]" placeholder shows the modified mark only while the window is flagged as modified.
    QCOMPARE(doc->windowTitle(), QStringLiteral("Контроллер электросчетчиков[*]"));

    TypeName(doc, QStringLiteral("Shield"));
    QVERIFY(doc->IsModified());
    QVERIFY(doc->isWindowModified());
    // The tab and the main title show the mark as a '*' after the caption.
    QCOMPARE(w->TabBar()->tabText(0), QStringLiteral("Контроллер электросчетчиков*"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - Контроллер электросчетчиков*"));

    dialogs->saveName = Path(QStringLiteral("shield.vr5"));
    Action("actSave")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    QVERIFY(!doc->IsModified());
    // Once saved, the tab and the title show the file name instead of the document type.
    QCOMPARE(w->TabBar()->tabText(0), QStringLiteral("shield.vr5"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - shield.vr5"));

    // Other kinds of change: a check box, a cell of the identifier tree.
    // Clicked back, the document is what was saved again.
    doc->findChild<QCheckBox *>()->click();
    QVERIFY(doc->IsModified());
    // Clicking the box back leaves the document unmodified again, so the mark compares with the
    // saved state rather than counting edits.
    doc->findChild<QCheckBox *>()->click();
    QVERIFY(!doc->IsModified());
    auto *tree = doc->findChild<QTreeView *>(QStringLiteral("vtIDs"));
    // Row 0, column 1 under the first group is written through the model, as an editor would.
    tree->model()->setData(tree->model()->index(0, 1, tree->model()->index(0, 0)), 77);
    QVERIFY(doc->IsModified());

    // A load from a file clears it; the loading itself is no change.
    dialogs->openName = WriteZmt(QStringLiteral("other.vr5"), QStringLiteral("Другой"));
    // Discard answers the question about the modified document; the file then loads into the same
    // window, which ends unmodified and named after the file.
    prompt->saveAnswer = Prompt::SaveAnswer::Discard;
    Action("actOpen")->trigger();
    QCOMPARE(NameField(doc), QStringLiteral("Другой"));
    QVERIFY(!doc->IsModified());
    QCOMPARE(w->TabBar()->tabText(0), QStringLiteral("other.vr5"));
}

void TestDocuments::questionBeforeWorkIsLost_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<Prompt::SaveAnswer>("answer");
    // 6 ways × 3 answers give 18 rows, each named "way, answer".
    const QStringList ways = {"close box", "close all", "quit", "file load", "window read",
                              "device menu read"};
    const std::pair<const char *, Prompt::SaveAnswer> answers[] = {
        {"save", Prompt::SaveAnswer::Save},
        {"don't save", Prompt::SaveAnswer::Discard},
        {"cancel", Prompt::SaveAnswer::Cancel}};
    for (const QString &way : ways)
        for (const auto &[name, answer] : answers)
            QTest::addRow("%s, %s", qPrintable(way), name) << way << answer;
}

// Every way of losing a modified document asks first: "Сохранить" saves and
// goes on, "Не сохранять" goes on, "Отмена" keeps everything as it was.
void TestDocuments::questionBeforeWorkIsLost()
{
    QFETCH(QString, way);
    QFETCH(Prompt::SaveAnswer, answer);
    QPointer<TfmConfZMT> doc = NewZmt();
    TypeName(doc, QStringLiteral("Edit"));
    prompt->saveAnswer = answer;
    dialogs->saveName = Path(QStringLiteral("saved.vr5"));
    // The replacement file serves the file load, and launcher->answer the device reads, both as
    // the same document in compact JSON.
    const QString replacement = WriteZmt(QStringLiteral("new.vr5"), QStringLiteral("Новое"));
    launcher->answer = PrintCompact(ZmtRoot(QStringLiteral("Новое")));

    // The load and the reads replace the document's content in its own window; the other three
    // ways close it.
    const bool replaces = way.contains(QStringLiteral("load")) || way.contains(QStringLiteral("read"));
    if (way == QStringLiteral("close box")) {
        w->TabBar()->CloseBox(0)->click();
    } else if (way == QStringLiteral("close all")) {
        Action("actCloseAll")->trigger();
    } else if (way == QStringLiteral("quit")) {
        w->close();
    } else if (way == QStringLiteral("file load")) {
        dialogs->openName = replacement;
        Action("actOpen")->trigger();
    } else if (way == QStringLiteral("window read")) {
        doc->ReadButton()->click();
    } else {
        Action("actDevConfZMTRead")->trigger();
    }
    // Runs pending deleteLater deletions, so a closed document's QPointer is null when checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Whatever the way, one save question naming the document type is asked and no other message
    // is shown.
    QCOMPARE(prompt->saveQuestions.size(), 1);
    QVERIFY(prompt->saveQuestions.first().contains(QStringLiteral("Контроллер электросчетчиков")));
    QVERIFY(prompt->shown.isEmpty());
    const bool goesOn = answer != Prompt::SaveAnswer::Cancel;
    // The file exists only after Save, and then holds the typed name.
    QCOMPARE(QFile::exists(dialogs->saveName), answer == Prompt::SaveAnswer::Save);
    if (answer == Prompt::SaveAnswer::Save) {
        TJsonValue saved;
        QVERIFY(ReadConfigFile(dialogs->saveName, &saved, nullptr));
        QCOMPARE(saved.find(QStringLiteral("whmeter"))->find(QStringLiteral("name"))->string(),
                 QStringLiteral("Edit"));
    }
    // Cancel keeps the document open, modified and with its text, and the main window stays
    // visible even when quitting.
    if (!goesOn) {
        QVERIFY(doc);
        QVERIFY(doc->IsModified());
        QCOMPARE(NameField(doc), QStringLiteral("Edit"));
        QCOMPARE(w->Documents().size(), 1);
        QVERIFY(w->isVisible());
    } else if (replaces) {
        QVERIFY(doc);
        QCOMPARE(NameField(doc), QStringLiteral("Новое"));
        QVERIFY(!doc->IsModified());
        QCOMPARE(w->Documents().size(), 1);
    } else {
        QVERIFY(!doc);
        QVERIFY(w->Documents().isEmpty());
    }
    // A device read that is called off does not start at all.
    if (way == QStringLiteral("window read"))
        QCOMPARE(launcher->calls.size(), goesOn ? 1 : 0);
}

void TestDocuments::failedSaveKeepsDocument_data()
{
    QTest::addColumn<QString>("way");
    QTest::addRow("close box") << "close box";
    QTest::addRow("close all") << "close all";
    QTest::addRow("quit") << "quit";
    QTest::addRow("file load") << "file load";
}

// "Сохранить" that cannot write the file: the error is shown and nothing is
// lost, the document stays open and modified.
void TestDocuments::failedSaveKeepsDocument()
{
    QFETCH(QString, way);
    QPointer<TfmConfZMT> doc = NewZmt();
    TypeName(doc, QStringLiteral("Edit"));
    prompt->saveAnswer = Prompt::SaveAnswer::Save;
    // A folder that does not exist makes the write fail.
    dialogs->saveName = Path(QStringLiteral("no-such-folder/saved.vr5"));
    if (way == QStringLiteral("close box")) {
        w->TabBar()->CloseBox(0)->click();
    } else if (way == QStringLiteral("close all")) {
        Action("actCloseAll")->trigger();
    } else if (way == QStringLiteral("quit")) {
        w->close();
    } else {
        dialogs->openName = WriteZmt(QStringLiteral("new.vr5"), QStringLiteral("Новое"));
        Action("actOpen")->trigger();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One error message is shown and nothing else is lost: the document stays open, modified and
    // without a file name, and the window stays visible.
    QCOMPARE(prompt->shown.size(), 1);
    QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Error);
    QVERIFY(doc);
    QVERIFY(doc->IsModified());
    QCOMPARE(NameField(doc), QStringLiteral("Edit"));
    QVERIFY(w->isVisible());
    QVERIFY(doc->FileName().isEmpty());
}

void TestDocuments::saveAfterSaveAsWritesTheSameFile()
{
    TfmConfZMT *doc = NewZmt();
    TypeName(doc, QStringLiteral("First"));
    dialogs->saveName = Path(QStringLiteral("first.vr5"));
    Action("actSaveAs")->trigger();
    QCOMPARE(doc->FileName(), Path(QStringLiteral("first.vr5")));

    // Save goes to the document's own file without a dialog.
    TypeName(doc, QStringLiteral(" and second"));
    dialogs->saveName = Path(QStringLiteral("elsewhere.vr5"));
    // Ctrl+S saves to first.vr5; elsewhere.vr5 staying absent shows that no save dialog was used.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(prompt->shown.isEmpty());
    QVERIFY(!QFile::exists(dialogs->saveName));
    TJsonValue saved;
    QVERIFY(ReadConfigFile(Path(QStringLiteral("first.vr5")), &saved, nullptr));
    QCOMPARE(saved.find(QStringLiteral("whmeter"))->find(QStringLiteral("name"))->string(),
             QStringLiteral("First and second"));
    QVERIFY(!doc->IsModified());

    // Save As asks again and the document follows the new file.
    Action("actSaveAs")->trigger();
    QVERIFY(QFile::exists(dialogs->saveName));
    QCOMPARE(doc->FileName(), dialogs->saveName);
    QCOMPARE(w->TabBar()->tabText(0), QStringLiteral("elsewhere.vr5"));
}

void TestDocuments::documentsOfOneTypeToldApart()
{
    dialogs->openName = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    Action("actOpen")->trigger();
    TfmConfZMT *second = NewZmt();
    // A new unsaved document shows its type in the tab.
    QCOMPARE(w->TabBar()->tabText(1), QStringLiteral("Контроллер электросчетчиков"));
    dialogs->saveName = Path(QStringLiteral("b.vr5"));
    Action("actSaveAs")->trigger();
    QCOMPARE(w->TabBar()->tabText(0), QStringLiteral("a.vr5"));
    QCOMPARE(w->TabBar()->tabText(1), QStringLiteral("b.vr5"));
    // The tooltip carries the full path with native separators, while the tab shows only the file
    // name.
    QCOMPARE(w->TabBar()->tabToolTip(1), QDir::toNativeSeparators(Path(QStringLiteral("b.vr5"))));
    // The subwindow title is the file name with the "[*]" placeholder.
    QCOMPARE(second->windowTitle(), QStringLiteral("b.vr5[*]"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - b.vr5"));
    // A document read from a device has no file of its own any more.
    launcher->answer = PrintCompact(ZmtRoot(QStringLiteral("B")));
    // A read from the device drops the file name, and the tab falls back to the type caption.
    second->ReadButton()->click();
    QVERIFY(second->FileName().isEmpty());
    QCOMPARE(w->TabBar()->tabText(1), QStringLiteral("Контроллер электросчетчиков"));
}

// Every editable cell opens from the keyboard: F2, Enter, and in a row
// selected as a whole Left and Right move between its editable cells.
void TestDocuments::keyboardEditsCells()
{
    TfmConfZMT *doc = NewZmt();
    auto *tree = doc->findChild<QTreeView *>(QStringLiteral("vtIDs"));
    QAbstractItemModel *model = tree->model();
    // own is column 0 of the first child row under group row 0.
    const QModelIndex own = model->index(0, 0, model->index(0, 0));
    tree->setFocus();
    tree->setCurrentIndex(own);

    // Enter on column 0 opens the editor of column 1, the first editable cell of the row.
    QTest::keyClick(tree, Qt::Key_Return);
    QWidget *editor = tree->indexWidget(own.siblingAtColumn(1));
    QVERIFY2(editor, "Enter opens the first editable cell of the row");
    // Ctrl+A selects the old value so that 255 replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("255"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!tree->indexWidget(own.siblingAtColumn(1)));
    QCOMPARE(doc->Model().OwnId(), quint16(255));
    // Column 2 follows as the hex form of the value: 255 is FF.
    QCOMPARE(model->data(own.siblingAtColumn(2)).toString(), QStringLiteral("FF"));
    QVERIFY(doc->IsModified());

    tree->setFocus();
    // After the edit the current cell is column 1, from which Right moves to column 2 and Left
    // moves back.
    QCOMPARE(tree->currentIndex().column(), 1);
    QTest::keyClick(tree, Qt::Key_Right);
    QCOMPARE(tree->currentIndex().column(), 2);
    QTest::keyClick(tree, Qt::Key_F2);
    editor = tree->indexWidget(own.siblingAtColumn(2));
    QVERIFY2(editor, "F2 opens the Hex cell");
    // Escape closes the editor of column 2 without committing.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!tree->indexWidget(own.siblingAtColumn(2)));
    QTest::keyClick(tree, Qt::Key_Left);
    QCOMPARE(tree->currentIndex().column(), 1);

    // A group row has nothing to edit: Enter opens nothing.
    tree->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(tree, Qt::Key_Return);
    for (int column = 0; column < 3; ++column)
        QVERIFY(!tree->indexWidget(model->index(0, column)));
}

// The PLM window writes no code for the mark: its lists over the sensors
// model set it, a load clears it.
void TestDocuments::plmListsMarkTheDocument()
{
    Action("actNewPLM")->trigger();
    auto *doc = qobject_cast<TfmConfPLM *>(w->ActiveDocument());
    QVERIFY(doc);
    QVERIFY(!doc->IsModified());
    // Adding a direction through the sensor lists alone sets the modified mark.
    const QModelIndex name = doc->Lists().Trends().AddDirection();
    QVERIFY(name.isValid());
    QVERIFY(doc->IsModified());

    const std::optional<TJsonValue> root = doc->BuildJSON();
    QVERIFY(root);
    QString message;
    // A round trip through BuildJSON and LoadJSON counts as a load, which clears the mark.
    QVERIFY2(doc->LoadJSON(*root, &message), qPrintable(message));
    QVERIFY(!doc->IsModified());

    // A direction's name typed in its cell, from the keyboard.
    auto *trends = doc->findChild<QTreeView *>(QStringLiteral("vtTrends"));
    const QModelIndex first = trends->model()->index(0, 1);
    trends->setFocus();
    trends->setCurrentIndex(first);
    QTest::keyClick(trends, Qt::Key_F2);
    QWidget *editor = trends->indexWidget(first);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("North"));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY waits for the committed value to reach the model.
    QTRY_VERIFY(trends->model()->data(first).toString().contains(QStringLiteral("North")));
    QVERIFY(doc->IsModified());
}

void TestDocuments::accessibleNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addRow("main: new") << "main" << "btnNew" << "Новая конфигурация";
    QTest::addRow("main: open") << "main" << "btnOpen" << "Открыть конфигурацию";
    QTest::addRow("main: save") << "main" << "btnSave" << "Сохранить конфигурацию как";
    QTest::addRow("main: tabs") << "main" << "tsMain" << "Документы";
    QTest::addRow("ZMT: name") << "ZMT" << "edName" << "Наименование :";
    QTest::addRow("ZMT: password") << "ZMT" << "edPassword" << "Пароль:";
    QTest::addRow("ZMT: default password") << "ZMT" << "cbDefaultPassword" << "Пароль по умолчанию";
    QTest::addRow("ZMT: identifiers") << "ZMT" << "vtIDs" << "Идентификаторы";
    QTest::addRow("ZMT: read") << "ZMT" << "btnRead" << "Прочитать";
    QTest::addRow("ZMT: write") << "ZMT" << "btnWrite" << "Записать";
    QTest::addRow("PLM: title") << "PLM" << "edObjectTitle" << "Название";
    QTest::addRow("PLM: SID") << "PLM" << "edSID" << "SID";
    QTest::addRow("PLM: spin") << "PLM" << "ysMinConnectionTime" << "Минимальное время связи";
    QTest::addRow("PLM: drop-down") << "PLM" << "comboTimeSource" << "Источник коррекции часов";
    QTest::addRow("PLM: PIN") << "PLM" << "edPIN" << "PIN-код";
    QTest::addRow("PLM: SO name") << "PLM" << "edSOName" << "Наименование";
    QTest::addRow("PLM: detector name") << "PLM" << "edDetName" << "Наименование";
    QTest::addRow("PLM: MAC") << "PLM" << "edMAC" << "MAC-адрес";
    QTest::addRow("PLM: identifiers") << "PLM" << "vtIDs" << "Идентификаторы";
    QTest::addRow("PLM: directions") << "PLM" << "vtTrends" << "Направления";
    QTest::addRow("PLM: BODs") << "PLM" << "vtBlocks" << "Блоки обработки детекторов (БОД)";
    // The path "frmRegGPRS/vtReg" looks for vtReg inside frmRegGPRS, one name after another.
    QTest::addRow("PLM: GPRS servers") << "PLM" << "frmRegGPRS/vtReg" << "Серверы регистрации";
    QTest::addRow("PLM: plus") << "PLM" << "btnAdd" << "+ Добавить";
    QTest::addRow("PLM: minus") << "PLM" << "btnDel" << "– Удалить";
    QTest::addRow("NTRV: ports") << "NTRV" << "sgPorts" << "Порты";
    QTest::addRow("NTRV: controllers") << "NTRV" << "seVrsCount" << "Кол-во контроллеров";
    QTest::addRow("NTRV: outputs") << "NTRV" << "seOutCount" << "Кол-во выходов";
    QTest::addRow("NTRV: apply") << "NTRV" << "btnApply" << "Применить";
    QTest::addRow("NTRV: MAC") << "NTRV" << "edMAC" << "MAC Адрес";
    QTest::addRow("NTRV: new MAC") << "NTRV" << "btnNewMAC" << "+ Новый MAC-адрес";
    QTest::addRow("NTRV: IP") << "NTRV" << "edIP" << "IP Адрес";
    QTest::addRow("NTRV: gateway") << "NTRV" << "edGate" << "Шлюз";
    QTest::addRow("NTRV: DHCP") << "NTRV" << "cbUseDHCP" << "Разрешить DHCP";
    QTest::addRow("NTRV: listening port") << "NTRV" << "sePort" << "Порт прослушки";
}

void TestDocuments::accessibleNames()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget *root = w;
    if (window == QStringLiteral("ZMT"))
        root = NewZmt();
    if (window == QStringLiteral("PLM") || window == QStringLiteral("NTRV")) {
        Action(window == QStringLiteral("PLM") ? "actNewPLM" : "actNewNTRV")->trigger();
        root = w->ActiveDocument();
    }
    QWidget *widget = root;
    // Each '/'-separated name is looked up under the widget found before it; a step that finds
    // nothing leaves nullptr, reported with the path.
    for (const QString &name : control.split(QLatin1Char('/')))
        widget = widget ? widget->findChild<QWidget *>(name) : nullptr;
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(access);
    if (name.isEmpty()) {
        QVERIFY2(!access->text(QAccessible::Name).isEmpty(), qPrintable(control));
        return;
    }
    QString spoken = access->text(QAccessible::Name);
    // On Linux a drop-down's name is its value; readers take what it is from
    // the label that labels it.
    if (qobject_cast<QComboBox *>(widget)) {
        const auto labels = access->relations(QAccessible::Label);
        // The name comes from the first labelling widget; with no label relation it is empty and
        // the comparison fails.
        spoken = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    QCOMPARE(spoken, name);
}

// The tabs carry the file names, and closing one is an action assistive
// tools can take, with the same question as any other close.
void TestDocuments::tabClosedThroughAccessibility()
{
    dialogs->openName = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    Action("actOpen")->trigger();
    QPointer<TfmConfZMT> other = NewZmt();
    TypeName(other, QStringLiteral("x"));
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(w->TabBar());
    QStringList tabs;
    QList<QAccessibleInterface *> closeBoxes;
    // Among the tab bar's accessible children, page tabs give the tab names and buttons with an
    // action interface are the close boxes.
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *child = bar->child(i);
        if (child->role() == QAccessible::PageTab)
            tabs << child->text(QAccessible::Name);
        else if (child->role() == QAccessible::Button && child->actionInterface())
            closeBoxes << child;
    }
    // The modified document's tab name includes its '*'.
    QCOMPARE(tabs, QStringList({QStringLiteral("a.vr5"), QStringLiteral("Контроллер электросчетчиков*")}));
    QCOMPARE(closeBoxes.size(), 2);
    QAccessibleInterface *closeOther = nullptr;
    for (QAccessibleInterface *box : closeBoxes)
        if (box->text(QAccessible::Name) == QStringLiteral("Закрыть «Контроллер электросчетчиков*»"))
            closeOther = box;
    QVERIFY(closeOther);
    // Discard answers the save question that this close raises, as any other close does.
    prompt->saveAnswer = Prompt::SaveAnswer::Discard;
    closeOther->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY waits for the deferred deletion of the closed window.
    QTRY_VERIFY(!other);
    QCOMPARE(prompt->saveQuestions.size(), 1);
    QCOMPARE(w->Documents().size(), 1);

    // The tab itself has the close action too.
    QAccessibleInterface *tab = bar->child(0);
    QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("a.vr5"));
    QVERIFY(tab->actionInterface()->actionNames().contains(QStringLiteral("close")));
    // The tab's own close action closes the unmodified a.vr5; sendPostedEvents then completes its
    // deletion.
    tab->actionInterface()->doAction(QStringLiteral("close"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w->Documents().isEmpty());
}

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
