#include "shell_fakes.h"

#include "appsettings/settings.h"
#include "config/config_file.h"
#include "devices/zmt/gui/zmt_window.h"
#include "shell/main_window.h"
#include "shell/qt_translations.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace vrs;

namespace {

JsonValue ZmtRoot(const QString &name)
{
    JsonValue body = JsonValue::object();
    body.add(QStringLiteral("en"), true);
    body.add(QStringLiteral("name"), name);
    body.add(QStringLiteral("id"), 1);
    body.add(QStringLiteral("app_id"), 1);
    body.add(QStringLiteral("psw"), QString());
    body.add(QStringLiteral("psw_def"), false);
    JsonValue root = JsonValue::object();
    root.add(QStringLiteral("whmeter"), body);
    return root;
}

// The mnemonic letter of a menu text ("&Файл" gives "ф"), empty when none.
QString Mnemonic(const QString &text)
{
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
    QStringList letters;
    for (QAction *entry : entries) {
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        const QString where = path + QStringLiteral(" / ") + entry->text();
        const QString letter = Mnemonic(entry->text());
        QVERIFY2(!letter.isEmpty(), qPrintable(where + QStringLiteral(": no mnemonic")));
        QVERIFY2(!letters.contains(letter), qPrintable(where + QStringLiteral(": repeated")));
        letters << letter;
        if (QMenu *sub = entry->menu()) {
            CheckMnemonics(where, sub->actions());
            if (QTest::currentTestFailed())
                return;
        }
    }
}

} // namespace

// What a user expects of documents and files: recent files, files given on
// the command line or dropped, the keyboard, and a window that fits.
class TestDocuments : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recentFilesFollowOpenAndSave();
    void recentFileThatIsGoneIsDropped();
    void recentFilesKeptInSettings();
    void commandLineArguments_data();
    void commandLineArguments();
    void filesOpenedTogether();
    void droppedFilesOpen();
    void menusHaveMnemonics();
    void keyboardShortcuts();
    void qtDialogsSpeakRussian();
    void fitsSmallScreen();

private:
    TfmConfZMT *NewZmt();
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    QString Path(const QString &name) const { return QDir::cleanPath(dir->filePath(name)); }
    QString WriteZmt(const QString &name, const QString &title);
    QStringList RecentEntries() const;

    std::unique_ptr<QTemporaryDir> dir;
    TfmMain *w = nullptr;
    ScriptedPrompt *prompt = nullptr;
    ScriptedFileDialogs *dialogs = nullptr;
};

void TestDocuments::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    w = new TfmMain(std::make_unique<TSettings>(Path(QStringLiteral("settings.xml"))));
    auto p = std::make_unique<ScriptedPrompt>();
    prompt = p.get();
    w->SetPrompt(std::move(p));
    auto d = std::make_unique<ScriptedFileDialogs>();
    dialogs = d.get();
    w->SetFileDialogs(std::move(d));
    w->SetProgrammerLauncher(std::make_unique<RecordingLauncher>());
    w->RegisterDocumentType(dtZMT, [] { return new TfmConfZMT; });
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TestDocuments::cleanup()
{
    delete w;
    w = nullptr;
    dir.reset();
}

TfmConfZMT *TestDocuments::NewZmt()
{
    Action("actNewZMT")->trigger();
    return qobject_cast<TfmConfZMT *>(w->ActiveDocument());
}

QString TestDocuments::WriteZmt(const QString &name, const QString &title)
{
    const QString file = Path(name);
    if (!WriteConfigFile(file, ZmtRoot(title), nullptr))
        return QString();
    return file;
}

QStringList TestDocuments::RecentEntries() const
{
    QStringList files;
    const QList<QAction *> entries = w->findChild<QMenu *>(QStringLiteral("mniRecent"))->actions();
    for (QAction *entry : entries)
        files << entry->data().toString();
    return files;
}

void TestDocuments::recentFilesFollowOpenAndSave()
{
    auto *recent = w->findChild<QMenu *>(QStringLiteral("mniRecent"));
    QVERIFY(recent);
    QVERIFY(!recent->menuAction()->isEnabled());

    dialogs->openName = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    Action("actOpen")->trigger();
    NewZmt();
    dialogs->saveName = Path(QStringLiteral("b.vr5"));
    Action("actSaveAs")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    QCOMPARE(RecentEntries(), QStringList({Path("b.vr5"), Path("a.vr5")}));
    QVERIFY(recent->menuAction()->isEnabled());
    QCOMPARE(recent->actions().first()->text(),
             QStringLiteral("&1 ") + QDir::toNativeSeparators(Path("b.vr5")));

    // Choosing an entry opens that file and moves it to the front.
    Action("actCloseAll")->trigger();
    recent->actions().at(1)->trigger();
    QCOMPARE(w->Documents().size(), 1);
    auto *opened = qobject_cast<TfmConfZMT *>(w->Documents().first());
    QCOMPARE(opened->Model().name(), QStringLiteral("A"));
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
    w->OpenFiles({gone, kept});
    Action("actCloseAll")->trigger();
    QVERIFY(QFile::remove(gone));

    auto *recent = w->findChild<QMenu *>(QStringLiteral("mniRecent"));
    recent->actions().at(1)->trigger();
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
    w->close();
    TSettings again(Path(QStringLiteral("settings.xml")));
    QCOMPARE(again.RecentFiles().Files(), QStringList({file}));
}

void TestDocuments::commandLineArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addRow("program only") << QStringList{"vrs5-configurator"} << QStringList();
    QTest::addRow("two files") << QStringList{"prog", "a.vr5", "/x/b.vr5"}
                               << QStringList{"a.vr5", "/x/b.vr5"};
    QTest::addRow("options skipped") << QStringList{"prog", "--demo", "a.vr5", "-x"}
                                     << QStringList{"a.vr5"};
    QTest::addRow("after --, all are files") << QStringList{"prog", "--", "-odd.vr5"}
                                             << QStringList{"-odd.vr5"};
}

void TestDocuments::commandLineArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QCOMPARE(CommandLineFiles(arguments), files);
}

// Files named at start: every good one opens, a bad one is reported alone.
void TestDocuments::filesOpenedTogether()
{
    const QString a = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    QFile bad(Path(QStringLiteral("bad.vr5")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a configuration");
    bad.close();
    w->OpenFiles({Path(QStringLiteral("bad.vr5")), a});
    QCOMPARE(prompt->shown.size(), 1);
    QVERIFY(prompt->shown.first().text.contains(QStringLiteral("bad.vr5")));
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(qobject_cast<TfmConfZMT *>(w->Documents().first())->Model().name(), QStringLiteral("A"));
}

void TestDocuments::droppedFilesOpen()
{
    const QString a = WriteZmt(QStringLiteral("a.vr5"), QStringLiteral("A"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(Path(QStringLiteral("notes.txt"))),
                  QUrl(QStringLiteral("https://example.org/c.vr5"))});
    QCOMPARE(ConfigFilesIn(&data), QStringList({a}));

    const QPoint at = w->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(w->Documents().size(), 1);
    QVERIFY(prompt->shown.isEmpty());

    // Other files are refused at the door.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(Path(QStringLiteral("notes.txt")))});
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(w, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestDocuments::menusHaveMnemonics()
{
    NewZmt();
    NewZmt();
    CheckMnemonics(QStringLiteral("menu bar"), w->menuBar()->actions());
}

void TestDocuments::keyboardShortcuts()
{
    QCOMPARE(Action("actOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(Action("actNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QVERIFY(w->actions().contains(Action("actNew")));
    // Ctrl+N drops down the choice of device type.
    auto *choice = w->findChild<QMenu *>(QStringLiteral("pmDevice"));
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(choice->isVisible());
    choice->close();
}

void TestDocuments::qtDialogsSpeakRussian()
{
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
        QVERIFY(panel->width() >= panel->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    }
    // Smaller still, so a new document is larger than the area left for it.
    w->resize(640, 480);
    QTRY_COMPARE(w->size(), QSize(640, 480));
    const QRect area = w->mdiArea()->viewport()->rect();
    for (int i = 0; i < 6; ++i) {
        TfmConfZMT *doc = NewZmt();
        QVERIFY2(area.contains(doc->geometry()), qPrintable(QString::number(i)));
    }
}

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
