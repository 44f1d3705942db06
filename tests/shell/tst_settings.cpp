/*
 * Exercises how settings travel between TSettings, its dialog, the main window and the files on
 * disk. Modal dialogs are driven by zero-delay timers armed before EditSettings blocks; the timers
 * type into named controls and press OK or Cancel. Each test then checks both the TSettings object
 * in memory and a fresh TSettings read from the same file. Placement tests write or read a
 * ViewSchema.xml through TWindowPlacement or TfmMain. The recent-files test swaps in a
 * ScriptedPrompt to record the warnings shown.
 */
#include "support/scripted_prompt.h"

#include "appsettings/settings.h"
#include "devices/plm/gui/plm_window.h"
#include "config/config_file.h"
#include "ui/reg_frame.h"
#include "ui/reg_list_model.h"
#include "devices/zmt/gui/zmt_window.h"
#include "devices/zmt/zmt_model.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "shell/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTimer>
#include <QtTest>

using namespace vrs;

// Lets journal server values be stored in test columns and fetched with QFETCH.
Q_DECLARE_METATYPE(vrs::TJournalServer)

namespace {

// Answers the next modal settings dialog: types the values given (empty
// text: leave as is) and presses the button.
void AnswerSettingsDialog(const QString &delay, const QString &tries, bool ok)
{
    // A zero-delay timer fires only once control is back in an event loop, here the modal loop of
    // the dialog, so it has to be armed before the blocking EditSettings call.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<TfmSettings *>(QApplication::activeModalWidget());
        // QVERIFY inside the lambda returns from it and fails the running test when no settings
        // dialog is the active modal widget.
        QVERIFY(dialog);
        auto type = [](QSpinBox *edit, const QString &text) {
            if (text.isEmpty())
                return;
            // Selecting all first makes the typed text replace the spin box's current value
            // instead of adding to it.
            edit->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(edit->findChild<QLineEdit *>(), text);
        };
        type(dialog->IntervalDelayEdit(), delay);
        type(dialog->TryCountEdit(), tries);
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))
            ->click();
    });
}

} // namespace

// Every file these tests write lives in a temporary folder that is made anew for each test.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void dialogWritesOnlyOnChange_data();
    void dialogWritesOnlyOnChange();
    void dialogShowsCurrentValues();
    void dialogEditsDefaultServers_data();
    void dialogEditsDefaultServers();
    void dialogEditsJournalServer_data();
    void dialogEditsJournalServer();
    void mainWindowHandsOnTheSiteServers();
    void buttonsStepWithinRange_data();
    void buttonsStepWithinRange();
    void closingMainWindowSavesSettingsAndPlacement();
    void placementRestored();
    void unreadablePlacementIsIgnored_data();
    void unreadablePlacementIsIgnored();
    void placementWrittenWhenItChanges_data();
    void placementWrittenWhenItChanges();
    void recentFilesWrittenAtOnce_data();
    void recentFilesWrittenAtOnce();

private:
    // Full path of a file inside the current test's temporary folder.
    QString Path(const QString &name) const { return dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir;
};

// QtTest calls this before every test function; replacing the pointer deletes the previous folder
// with its files, so no test sees another's app.xml or ViewSchema.xml.
void TestSettings::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSettings::dialogWritesOnlyOnChange_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<QString>("tries");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("storedDelay");
    QTest::addColumn<int>("storedTries");
    // The rows where nothing is written show the defaults: a delay of 1000 and a try count of 5.
    // written is true only when a stored value differs after OK.
    QTest::addRow("try count changed") << "" << "7" << true << true << 1000 << 7;
    QTest::addRow("nothing changed") << "" << "" << true << false << 1000 << 5;
    QTest::addRow("same value typed") << "1000" << "5" << true << false << 1000 << 5;
    QTest::addRow("cancelled") << "2000" << "9" << false << false << 1000 << 5;
    // A typed value above the range the step buttons work in is kept as typed.
    QTest::addRow("delay beyond the buttons' range") << "20000" << "" << true << true << 20000 << 5;
    // Only what the setting can hold is taken: no digit past 65535.
    QTest::addRow("delay past 16 bits") << "70000" << "" << true << true << 7000 << 5;
}

void TestSettings::dialogWritesOnlyOnChange()
{
    QFETCH(QString, delay);
    QFETCH(QString, tries);
    QFETCH(bool, ok);
    QFETCH(bool, written);
    QFETCH(int, storedDelay);
    QFETCH(int, storedTries);
    // The settings file does not exist yet, so whether it exists afterwards shows whether
    // EditSettings wrote it.
    TSettings settings(Path(QStringLiteral("app.xml")));
    AnswerSettingsDialog(delay, tries, ok);
    // EditSettings blocks in the dialog until the queued answer presses a button, and returns
    // whether it wrote the settings.
    QCOMPARE(EditSettings(nullptr, settings), written);
    QCOMPARE(QFile::exists(settings.FileName()), written);
    QCOMPARE(int(settings.ComIntervalDelay()), storedDelay);
    QCOMPARE(int(settings.ComConnectTryCount()), storedTries);
    if (written) {
        // A second object read from the same file shows the values reached the disk, not only
        // memory.
        TSettings reread(settings.FileName());
        QCOMPARE(int(reread.ComIntervalDelay()), storedDelay);
        QCOMPARE(int(reread.ComConnectTryCount()), storedTries);
    }
}

void TestSettings::dialogShowsCurrentValues()
{
    TSettings settings(Path(QStringLiteral("app.xml")));
    settings.SetComIntervalDelay(2500);
    settings.SetComConnectTryCount(3);
    int delay = 0, tries = 0;
    // Capturing by reference is sound because EditSettings does not return before the lambda has
    // run and closed the dialog.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfmSettings *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройки"));
        delay = dialog->IntervalDelayEdit()->value();
        tries = dialog->TryCountEdit()->value();
        dialog->reject();
    });
    EditSettings(nullptr, settings);
    QCOMPARE(delay, 2500);
    QCOMPARE(tries, 3);
}

void TestSettings::dialogEditsDefaultServers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("stored");
    // The dialog opens with the two servers set below: Add gives 3, Delete removes the selected
    // first row and leaves 1, and Cancel keeps 2.
    QTest::addRow("added, OK") << "btnAddServer" << true << 3;
    QTest::addRow("added, cancelled") << "btnAddServer" << false << 2;
    QTest::addRow("deleted, OK") << "btnDeleteServer" << true << 1;
    // The dialog's "Default" goes back to the list the program came with.
    QTest::addRow("Default, OK") << "btnRegDef" << true << 2;
}

void TestSettings::dialogEditsDefaultServers()
{
    QFETCH(QString, button);
    QFETCH(bool, ok);
    QFETCH(int, stored);
    TSettings settings(Path(QStringLiteral("app.xml")));
    const TRegServerList own{TRegServer(0x0A000001, 81, QStringLiteral("a/reg")),
                             TRegServer(0x0A000002, 82, QStringLiteral("b/reg"))};
    settings.SetRegServers(own);
    QList<TRegServer> shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfmSettings *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The list is taken before any button is pressed, to check that the dialog opens with the
        // stored servers.
        shown = dialog->RegServersFrame()->Servers();
        // Selecting row 0 gives Delete a current server to remove.
        dialog->RegServersFrame()->List()->setCurrentIndex(
            dialog->RegServersFrame()->Model()->index(0, 0));
        dialog->findChild<QPushButton *>(button)->click();
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))
            ->click();
    });
    EditSettings(nullptr, settings);
    QCOMPARE(shown, own);
    QCOMPARE(settings.RegServers().size(), stored);
    if (button == QLatin1String("btnRegDef"))
        QCOMPARE(settings.RegServers(), BuiltInRegServers());
    // After OK, the file read back into a fresh object must hold the same list.
    if (ok)
        QCOMPARE(TSettings(settings.FileName()).RegServers(), settings.RegServers());
}

void TestSettings::dialogEditsJournalServer_data()
{
    QTest::addColumn<TJournalServer>("before");
    QTest::addColumn<QStringList>("typed");   // host, port, database, user; null: left as it is
    QTest::addColumn<bool>("ok");
    QTest::addColumn<TJournalServer>("after");

    const TJournalServer team{QStringLiteral("db.example.org"), 5433, QStringLiteral("vrs"), QStringLiteral("ivanov")};
    const TJournalServer socket{QStringLiteral("/run/postgresql"), 5544, QStringLiteral("vrs"), QString()};
    // In typed, a null QString skips the field while an empty string clears it; the "changed" row
    // clears the user this way.
    QTest::addRow("shown and kept") << team << QStringList{QString(), QString(), QString(), QString()} << true << team;
    QTest::addRow("named, a socket folder, no user")
        << TJournalServer() << QStringList{"/run/postgresql", "5544", "vrs", QString()} << true << socket;
    QTest::addRow("changed") << team << QStringList{"/run/postgresql", "5544", QString(), ""} << true << socket;
    // The other fields do not keep a server without its host.
    QTest::addRow("host emptied: no server") << team << QStringList{"", QString(), QString(), QString()} << true
                                             << TJournalServer();
    // The host is cleared, but Cancel throws the edit away, so the server stays as it was.
    QTest::addRow("cancelled") << team << QStringList{"", QString(), QString(), QString()} << false << team;
}

// The page "Журнал" names the team's server of the journal; the password is
// never asked for.
void TestSettings::dialogEditsJournalServer()
{
    QFETCH(TJournalServer, before);
    QFETCH(QStringList, typed);
    QFETCH(bool, ok);
    QFETCH(TJournalServer, after);
    TSettings settings(Path(QStringLiteral("app.xml")));
    settings.SetJournalServer(before);
    // Saved first, so the file already holds before even when the dialog is cancelled and nothing
    // new is written.
    settings.Save();
    TJournalServer shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfmSettings *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *host = dialog->findChild<QLineEdit *>(QStringLiteral("edJournalHost"));
        auto *port = dialog->findChild<QSpinBox *>(QStringLiteral("seJournalPort"));
        auto *database = dialog->findChild<QLineEdit *>(QStringLiteral("edJournalDatabase"));
        auto *user = dialog->findChild<QLineEdit *>(QStringLiteral("edJournalUser"));
        shown = TJournalServer{host->text(), port->value(), database->text(), user->text()};
        // The port is typed through the spin box's inner line edit, so all four fields take text
        // the same way.
        QLineEdit *const fields[] = {host, port->findChild<QLineEdit *>(), database, user};
        for (int i = 0; i < 4; ++i) {
            if (typed.at(i).isNull())
                continue;
            fields[i]->selectAll();
            // Deleting the selection empties the field, so an empty typed string leaves it blank.
            fields[i]->del();
            QTest::keyClicks(fields[i], typed.at(i));
        }
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))->click();
    });
    EditSettings(nullptr, settings);
    QCOMPARE(shown, before);
    QCOMPARE(settings.JournalServer(), after);
    QCOMPARE(TSettings(settings.FileName()).JournalServer(), after);
    QFile file(settings.FileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The Journal element is in the file only when a server is set; an emptied host removes it.
    QCOMPARE(text.contains("<Journal "), after.IsSet());
    // Leaving off the first letter catches both capitalisations of the word.
    QVERIFY(!text.contains("assword"));
}

// The site's registration servers reach a PLM document where it is made,
// from the settings as they are then: a new document, "Default" and a file
// without "regs" all give the site's list.
void TestSettings::mainWindowHandsOnTheSiteServers()
{
    // Once moved in, the settings belong to the window; later changes go through
    // window.Settings().
    auto settings = std::make_unique<TSettings>(Path(QStringLiteral("app.xml")));
    const TRegServerList site{TRegServer(0x0A000001, 8080, QStringLiteral("site/reg"))};
    settings->SetRegServers(site);
    TfmMain window(std::move(settings));
    window.RegisterDocumentType(PlmDocumentType());
    // A new PLM document takes the site list into both its GPRS and Ethernet sections and into the
    // GPRS frame.
    window.findChild<QAction *>(QStringLiteral("actNewPLM"))->trigger();
    auto *doc = qobject_cast<TfmConfPLM *>(window.ActiveDocument());
    QVERIFY(doc);
    QCOMPARE(doc->Model().Gprs().RegServers, site);
    QCOMPARE(doc->Model().Ethernet().RegServers, site);
    QCOMPARE(doc->findChild<TfrmReg *>(QStringLiteral("frmRegGPRS"))->Servers(), site);

    const TRegServerList other{TRegServer(0x0A000002, 80, QStringLiteral("other/reg"))};
    // The list is swapped in the window's settings, not in the document.
    window.Settings().SetRegServers(other);
    // A root whose asudd object has no regs makes the load take the settings' current list.
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("asudd"), TJsonValue::object());
    QVERIFY(doc->LoadJSON(root, nullptr));
    QCOMPARE(doc->Model().Gprs().RegServers, other);
    // Removing a server and then pressing Default in the Ethernet frame must give back the current
    // settings list.
    doc->findChild<TfrmReg *>(QStringLiteral("frmRegEthernet"))->RemoveServer(0);
    doc->findChild<TfrmReg *>(QStringLiteral("frmRegEthernet"))->btnRegDefClick();
    QCOMPARE(doc->Model().Ethernet().RegServers, other);
    // A frame with no document behind it restores the built-in list.
    QCOMPARE(TfrmReg().Servers(), BuiltInRegServers());
}

void TestSettings::buttonsStepWithinRange_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");
    QTest::addRow("inside") << 1000 << 1 << 1001;
    // Stepping clamps into the button range: 10000 + 1 stays 10000, 20000 - 1 lands on 10000 and
    // not 19999, and 10 + 1 jumps to 150.
    QTest::addRow("at the top") << 10000 << 1 << 10000;
    QTest::addRow("typed above, step down") << 20000 << -1 << 10000;
    QTest::addRow("typed below, step up") << 10 << 1 << 150;
}

void TestSettings::buttonsStepWithinRange()
{
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, expected);
    // The step buttons work between 150 and 10000, while setRange lets the value itself go up to
    // 65535.
    TStepRangeSpinBox edit(150, 10000);
    edit.setRange(0, 65535);
    edit.setValue(start);
    edit.stepBy(steps);
    QCOMPARE(edit.value(), expected);
}

void TestSettings::closingMainWindowSavesSettingsAndPlacement()
{
    const QString settingsFile = Path(QStringLiteral("app.xml"));
    const QString placementFile = Path(QStringLiteral("ViewSchema.xml"));
    {
        // The inner scope destroys the window before the files are checked, so whatever is written
        // on close or destruction is on disk.
        TfmMain w(std::make_unique<TSettings>(settingsFile));
        w.SetPlacementFile(placementFile);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(800, 600);
        w.close();
    }
    // Written on exit even though nothing changed.
    QVERIFY(QFile::exists(settingsFile));
    QFile placement(placementFile);
    QVERIFY(placement.open(QIODevice::ReadOnly));
    const QByteArray xml = placement.readAll();
    // QVERIFY2 prints the whole file when the root element is missing.
    QVERIFY2(xml.contains("<Configuration>"), xml.constData());
    QVERIFY(xml.contains("<TfmMain>"));
    QVERIFY(xml.contains("<Width>800</Width>"));
}

void TestSettings::placementRestored()
{
    const QString placementFile = Path(QStringLiteral("ViewSchema.xml"));
    {
        QWidget window;
        window.setGeometry(40, 50, 640, 480);
        // A plain widget saves its geometry under the key TfmMain, which the main window reads
        // when shown.
        QVERIFY(TWindowPlacement(placementFile, QStringLiteral("TfmMain")).Save(&window));
    }
    TfmMain w(std::make_unique<TSettings>(Path(QStringLiteral("app.xml")), false));
    w.SetPlacementFile(placementFile);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(640, 480));
}

void TestSettings::unreadablePlacementIsIgnored_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row must leave the window's size alone: content that is not XML, a root other than
    // Configuration, or a stored size of zero.
    QTest::addRow("not XML") << QByteArray("garbage <<<");
    QTest::addRow("other root") << QByteArray("<Other><TfmMain><Width>10</Width><Height>10</Height></TfmMain></Other>");
    QTest::addRow("zero size") << QByteArray("<Configuration><TfmMain><Width>0</Width><Height>0</Height></TfmMain></Configuration>");
}

void TestSettings::unreadablePlacementIsIgnored()
{
    QFETCH(QByteArray, content);
    const QString placementFile = Path(QStringLiteral("ViewSchema.xml"));
    QFile file(placementFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QWidget window;
    window.resize(300, 200);
    TWindowPlacement(placementFile, QStringLiteral("TfmMain")).Restore(&window);
    QCOMPARE(window.size(), QSize(300, 200));
}

void TestSettings::placementWrittenWhenItChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addRow("resized") << "resize";
    QTest::addRow("moved") << "move";
    QTest::addRow("maximized") << "maximize";
}

// The placement is on disk once the window comes to rest, not only when it
// closes: a program that is killed keeps it too.
void TestSettings::placementWrittenWhenItChanges()
{
    QFETCH(QString, change);
    const QString placementFile = Path(QStringLiteral("ViewSchema.xml"));
    TfmMain w(std::make_unique<TSettings>(Path(QStringLiteral("app.xml")), false));
    w.SetPlacementFile(placementFile);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QByteArray expected;
    if (change == QStringLiteral("resize")) {
        w.resize(700, 500);
        expected = "<Width>700</Width>";
    } else if (change == QStringLiteral("move")) {
        // The expected Left comes from the geometry the window reports after the move, not from
        // the requested offset.
        w.move(w.x() + 13, w.y() + 7);
        QTRY_VERIFY(w.geometry().isValid());
        expected = "<Left>" + QByteArray::number(w.geometry().left()) + "</Left>";
    } else {
        w.showMaximized();
        expected = "<Maximized>TRUE</Maximized>";
    }
    auto written = [&] {
        QFile file(placementFile);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(expected);
    };
    // The file is polled for up to 10000 ms, because it is written some time after the change.
    QTRY_VERIFY_WITH_TIMEOUT(written(), 10000);
    // The window is still open, so the write came from the change and not from closing.
    QVERIFY(w.isVisible());
}

void TestSettings::recentFilesWrittenAtOnce_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addRow("settings file writable") << true;
    QTest::addRow("settings file cannot be written") << false;
}

// Every file opened is in the settings file at once; a settings file that
// cannot be written is said once, and the files open all the same.
void TestSettings::recentFilesWrittenAtOnce()
{
    QFETCH(bool, writable);
    QStringList files;
    // Two ZMT files, each written from a default model's JSON.
    for (const char *name : {"a.vr5", "b.vr5"}) {
        files << QDir::cleanPath(Path(QLatin1String(name)));
        QVERIFY(WriteConfigFile(files.last(), TZmtModel().BuildJSON(), nullptr));
    }
    // An ordinary file named blocked means blocked/app.xml cannot be created, since its parent is
    // not a folder.
    QFile blocker(Path(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString settingsFile = Path(writable ? QStringLiteral("app.xml") : QStringLiteral("blocked/app.xml"));
    TfmMain w(std::make_unique<TSettings>(settingsFile, false));
    auto prompt = std::make_unique<ScriptedPrompt>();
    // The window owns the prompt after the move; the raw pointer is kept to read what was shown.
    ScriptedPrompt *said = prompt.get();
    w.SetPrompt(std::move(prompt));
    w.RegisterDocumentType(ZmtDocumentType());
    w.OpenFiles(files);
    // The most recent file comes first, b then a, whether or not the settings file could be
    // written.
    QCOMPARE(w.Settings().RecentFiles().Files(), QStringList({files[1], files[0]}));
    if (writable) {
        // Nothing is shown when the write succeeds, and a fresh read of the file has the same
        // list.
        QVERIFY(said->shown.isEmpty());
        QCOMPARE(TSettings(settingsFile).RecentFiles().Files(), QStringList({files[1], files[0]}));
    } else {
        // Both openings fail to write, yet only one warning is shown, and it names the settings
        // file.
        QCOMPARE(said->shown.size(), 1);
        QCOMPARE(said->shown.first().kind, Prompt::Kind::Warning);
        QVERIFY2(said->shown.first().text.contains(settingsFile), qPrintable(said->shown.first().text));
    }
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
