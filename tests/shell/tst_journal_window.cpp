// "Сервис → Журнал работ": the records newest first, the filters as the
// engineer sets them, the export as CSV, a record's file or backup opened
// by a double click, and the team server of the settings handed on.
#include "main_window_rig.h"

#include "config/config_file.h"
#include "devices/zmt/gui/zmt_window.h"
#include "journal/journal.h"
#include "journal/journal_export.h"
#include "journal/journal_filter.h"
#include "journal/journal_model.h"
#include "shell/journal_window.h"
#include "shell/settings_dialog.h"
#include "ui/base_mdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace vrs;

// Owns the journal that the main window reads, and records the paths passed to the fake file
// opener.
class TestJournalWindow : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryOpensTheRecordsNewestFirst();
    void filtersSetInTheControls_data();
    void filtersSetInTheControls();
    void exportOfTheRowsShown_data();
    void exportOfTheRowsShown();
    void doubleClickOpensTheFile_data();
    void doubleClickOpensTheFile();
    void serverOfTheSettingsHandedOn();
    void headingsShownWholeWhileEmpty();

private:
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    // The window is looked up as a child of the main window; a later test checks that a second
    // trigger reuses it.
    TfmJournal *Open()
    {
        Action("actJournal")->trigger();
        return w->findChild<TfmJournal *>();
    }
    // Ids in the order the filter hands them to the view, which is the order the tests compare.
    QStringList ShownIds(TfmJournal *window) const
    {
        QStringList ids;
        for (const TJournalRecord &r : window->Filter()->ShownRecords())
            ids << r.id;
        return ids;
    }
    // The day of December alone orders the records; for example, days 1, 12 and 5 give "old",
    // "new" and "mid". Each record ends 40 seconds after 11:03 UTC and uses a fixed port that the
    // search rows rely on. The record is returned so that a test can change it and put it again.
    TJournalRecord Put(const QString &id, int day, TJournalKind kind, TJournalResult result, const QString &serial)
    {
        TJournalRecord r = journal->NewRecord(kind);
        r.id = id;
        r.started = QDateTime(QDate(2026, 12, day), QTime(11, 3), Qt::UTC);
        r.ended = r.started.addSecs(40);
        r.result = result;
        r.serial = serial;
        r.port = QStringLiteral("/dev/ttyUSB0");
        journal->Put(r);
        return r;
    }

    std::unique_ptr<TJournal> journal;
    QString opened;    // what the desktop was asked to open
    bool openerWorks = true;
};

void TestJournalWindow::init()
{
    QVERIFY(CreateMainWindow({ZmtDocumentType()}));
    // Before a journal is set, the entry is off.
    QVERIFY(!Action("actJournal")->isEnabled());
    journal = std::make_unique<TJournal>(Path(QStringLiteral("journal.sqlite")), QStringLiteral("configurator"),
                                         QStringLiteral("1.0.0.0"));
    journal->Open();
    w->SetJournal(journal.get());
    // Data-driven rows reuse the fixture, so the last recorded opener path is cleared for each
    // run.
    opened.clear();
    openerWorks = true;
}

void TestJournalWindow::cleanup()
{
    // The window is detached before the journal is destroyed, so it holds no pointer to a freed
    // journal; w can be null if init failed before creating the window.
    if (w)
        w->SetJournal(nullptr);
    journal.reset();
    DestroyMainWindow();
}

void TestJournalWindow::entryOpensTheRecordsNewestFirst()
{
    Put("old", 1, TJournalKind::Read, TJournalResult::Ok, "1042");
    Put("new", 12, TJournalKind::Write, TJournalResult::Failed, "1042");
    Put("mid", 5, TJournalKind::Flash, TJournalResult::Cancelled, "2001");
    QVERIFY(Action("actJournal")->isEnabled());
    TfmJournal *window = Open();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The journal window is not modal, so the main window stays usable while it is open.
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("Журнал работ"));
    // Days 12, 5 and 1 give this newest-first order.
    QCOMPARE(ShownIds(window), (QStringList{"new", "mid", "old"}));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblCount"))->text(), QStringLiteral("Записей: 3"));

    // A record made while the window is open shows on "Обновить" and when
    // the entry is chosen again, in the same window.
    Put("newest", 13, TJournalKind::Backup, TJournalResult::Ok, "3003");
    window->findChild<QPushButton *>(QStringLiteral("btnRefresh"))->click();
    QCOMPARE(ShownIds(window).first(), QStringLiteral("newest"));
    Put("latest", 14, TJournalKind::Backup, TJournalResult::Ok, "3003");
    // Choosing the entry again returns the same window and reloads it, which is why "latest" is at
    // the top without pressing "Обновить".
    QCOMPARE(Open(), window);
    QCOMPARE(ShownIds(window).first(), QStringLiteral("latest"));
    QCOMPARE(w->findChildren<TfmJournal *>().size(), 1);
}

// An empty journal still shows what each column will hold; the first
// records fit the columns again.
void TestJournalWindow::headingsShownWholeWhileEmpty()
{
    TfmJournal *window = Open();
    QVERIFY(window);
    QHeaderView *header = window->View()->horizontalHeader();
    // With no rows, each section must be at least as wide as its header's size hint, so the
    // headings are not cut.
    for (int c = 0; c < header->count(); ++c)
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));

    Put("first", 2, TJournalKind::Write, TJournalResult::Ok, "1042-ЗАВОДСКОЙ-НОМЕР-ДЛИННЫЙ");
    window->findChild<QPushButton *>(QStringLiteral("btnRefresh"))->click();
    // After the refresh the serial column must grow wider than a long prefix of the new serial.
    QVERIFY(window->View()->columnWidth(TJournalModel::ColSerial)
            > window->fontMetrics().horizontalAdvance(QStringLiteral("1042-ЗАВОДСКОЙ-НОМЕР")));
}

void TestJournalWindow::filtersSetInTheControls_data()
{
    QTest::addColumn<QString>("serial");
    // Combo index 0 stands for all, and every other index is 1 plus the enum value; "kind: write"
    // therefore selects 1 + Write.
    QTest::addColumn<int>("kind");     // the entry of the list; 0: all
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("count");

    // "104" matches "1042" as a substring, which keeps "new" and "old" and drops "2001".
    QTest::addRow("serial") << "104" << 0 << 0 << "" << QStringList{"new", "old"} << "Записей: 2 из 3";
    QTest::addRow("kind: write") << "" << 1 + int(TJournalKind::Write) << 0 << "" << QStringList{"new"}
                                 << "Записей: 1 из 3";
    QTest::addRow("result: cancelled") << "" << 0 << 1 + int(TJournalResult::Cancelled) << ""
                                       << QStringList{"mid"} << "Записей: 1 из 3";
    // The search matches the kind's wording, so only the Flash record remains.
    QTest::addRow("search: the kind in words") << "" << 0 << 0 << "прошивк" << QStringList{"mid"}
                                               << "Записей: 1 из 3";
    // Serial, kind and result alone would keep "old", but its port "/dev/ttyUSB0" does not contain
    // "ttyS", so no row remains.
    QTest::addRow("all of them, nothing left") << "1042" << 1 + int(TJournalKind::Read) << 1 + int(TJournalResult::Ok)
                                               << "ttyS" << QStringList{} << "Записей: 0 из 3";
}

void TestJournalWindow::filtersSetInTheControls()
{
    QFETCH(QString, serial);
    QFETCH(int, kind);
    QFETCH(int, result);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);
    Put("old", 1, TJournalKind::Read, TJournalResult::Ok, "1042");
    Put("new", 12, TJournalKind::Write, TJournalResult::Failed, "1042");
    Put("mid", 5, TJournalKind::Flash, TJournalResult::Cancelled, "2001");
    TfmJournal *window = Open();
    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("edSerial")), serial);
    window->findChild<QComboBox *>(QStringLiteral("cbKind"))->setCurrentIndex(kind);
    window->findChild<QComboBox *>(QStringLiteral("cbResult"))->setCurrentIndex(result);
    // Typed in Cyrillic, which the test's key events do not carry.
    window->findChild<QLineEdit *>(QStringLiteral("edSearch"))->setText(search);
    QCOMPARE(ShownIds(window), shown);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblCount"))->text(), count);
    // Export is enabled only while at least one row is shown.
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("btnExport"))->isEnabled(), !shown.isEmpty());
}

void TestJournalWindow::exportOfTheRowsShown_data()
{
    QTest::addColumn<QString>("name");      // empty: the dialog was cancelled
    QTest::addColumn<bool>("written");
    QTest::addRow("written") << "export.csv" << true;
    QTest::addRow("cancelled") << "" << false;
    // The folder is never created, so writing fails.
    QTest::addRow("folder missing") << "no such folder/export.csv" << false;
}

// What the window shows goes out, in the order shown; a file that cannot
// be written is said, and an earlier export is never left half-replaced.
void TestJournalWindow::exportOfTheRowsShown()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    const TJournalRecord old = Put("old", 1, TJournalKind::Read, TJournalResult::Ok, "1042");
    const TJournalRecord recent = Put("new", 12, TJournalKind::Write, TJournalResult::Failed, "1042");
    Put("mid", 5, TJournalKind::Flash, TJournalResult::Cancelled, "2001");
    TfmJournal *window = Open();
    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("edSerial")), QStringLiteral("1042"));
    // The fake file dialog returns csvName; an empty name stands for a cancelled dialog.
    dialogs->csvName = name.isEmpty() ? QString() : Path(name);
    window->findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    // The offered name is checked in all rows, including the cancelled one.
    QCOMPARE(dialogs->offeredCsvName, QStringLiteral("journal.csv"));
    if (name.isEmpty()) {
        QVERIFY(prompt->messages.isEmpty());
        return;
    }
    QFile file(dialogs->csvName);
    // In the "folder missing" row the file must not appear at all.
    QCOMPARE(file.exists(), written);
    if (written) {
        QVERIFY(prompt->messages.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<TJournalRecord> expected;
        QString error;
        // The expected rows come from the journal itself, filtered by the same serial as the
        // window, so the file must equal JournalCsv of those two records byte for byte.
        QVERIFY(journal->Records({}, &expected, &error));
        expected.removeIf([](const TJournalRecord &r) { return r.serial != QLatin1String("1042"); });
        QCOMPARE(expected.size(), 2);
        QCOMPARE(file.readAll(), JournalCsv(expected));
    } else {
        // A failed write shows exactly one prompt, an error, and its text names the file.
        QCOMPARE(prompt->shown.size(), 1);
        QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Error);
        QVERIFY2(prompt->messages.first().contains(QStringLiteral("export.csv")), qPrintable(prompt->messages.first()));
    }
}

void TestJournalWindow::doubleClickOpensTheFile_data()
{
    QTest::addColumn<QString>("file");     // made in the test folder; "-" named but gone
    QTest::addColumn<QString>("backup");
    // The negation works only because ColFile is not 0: -0 would equal 0 and would read as a plain
    // double click.
    QTest::addColumn<int>("column");   // negative: the row chosen and Enter pressed
    QTest::addColumn<bool>("openerWorks");
    QTest::addColumn<QString>("document");   // the document opened from it, if any
    QTest::addColumn<QString>("desktop");    // the file the desktop was asked to open
    QTest::addColumn<QString>("message");    // part of what the prompt said

    const int file = TJournalModel::ColFile, backup = TJournalModel::ColBackup, kind = TJournalModel::ColKind;
    // A .vr5 file opens as a document, whose name field then shows the root's name. Other files,
    // such as the firmware file in the next rows, go to the desktop opener.
    QTest::addRow("configuration: a document") << "site.vr5" << "" << kind << true << "Перекрёсток" << "" << "";
    QTest::addRow("firmware: the desktop") << "plm.vff" << "" << file << true << "" << "plm.vff" << "";
    // Enter stands for the double click.
    QTest::addRow("firmware, by Enter") << "plm.vff" << "" << -file << true << "" << "plm.vff" << "";
    QTest::addRow("backup column: the backup") << "plm.vff" << "kept.vr5" << backup << true << "Перекрёсток" << ""
                                               << "";
    // With no file, the backup is opened instead; a non-.vr5 backup goes to the desktop.
    QTest::addRow("no file: the backup") << "" << "damaged.bin" << kind << true << "" << "damaged.bin" << "";
    QTest::addRow("file gone") << "-" << "kept.vr5" << file << true << "" << "" << "больше нет";
    QTest::addRow("backup gone") << "" << "-" << backup << true << "" << "" << "резервной копии";
    QTest::addRow("nothing to open") << "" << "" << kind << true << "" << "" << "нет ни файла, ни резервной копии";
    QTest::addRow("the desktop cannot") << "plm.vff" << "" << file << false << "" << "plm.vff"
                                        << "Не удалось открыть файл";
}

void TestJournalWindow::doubleClickOpensTheFile()
{
    QFETCH(QString, file);
    QFETCH(QString, backup);
    QFETCH(int, column);
    QFETCH(bool, openerWorks);
    QFETCH(QString, document);
    QFETCH(QString, desktop);
    QFETCH(QString, message);
    // An empty name gives no path, and "-" gives a path that is never created. A .vr5 name is
    // written as a ZMT configuration, and any other name as five bytes.
    const auto make = [this](const QString &name) {
        if (name.isEmpty())
            return QString();
        if (name == QLatin1String("-"))
            return Path(QStringLiteral("gone.vr5"));
        const QString path = Path(name);
        QString error;
        if (name.endsWith(QLatin1String(".vr5")))
            [&] { QVERIFY2(WriteConfigFile(path, ZmtRoot(QStringLiteral("Перекрёсток")), &error), qPrintable(error)); }();
        else
            [&] {
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly) && out.write("bytes") == 5);
            }();
        return path;
    };
    TJournalRecord r = Put("a", 1, TJournalKind::Write, TJournalResult::Ok, "1042");
    r.file = make(file);
    r.backup = make(backup);
    // The record is put again once its paths are filled, because the files are made only after Put
    // has created it.
    journal->Put(r);
    TfmJournal *window = Open();
    // Replaces the desktop opener: it records the path and reports the row's success or failure.
    window->SetFileOpener([this, openerWorks](const QString &path) {
        opened = path;
        return openerWorks;
    });
    // The window must be shown and laid out before visualRect and the mouse events can land on the
    // right cell.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView *view = window->View();
    const QModelIndex cell = view->model()->index(0, qAbs(column));
    view->scrollTo(cell);
    if (column < 0) {
        view->setFocus();
        view->setCurrentIndex(cell);
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        // What a real double click sends: a click, then the double click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }

    // If the opener was never called, opened stays empty and so does its file name.
    QCOMPARE(QFileInfo(opened).fileName(), desktop);
    TfmBaseMDI *doc = w->ActiveDocument();
    QCOMPARE(doc ? doc->findChild<QLineEdit *>(QStringLiteral("edName"))->text() : QString(), document);
    if (message.isEmpty()) {
        QVERIFY2(prompt->messages.isEmpty(), qPrintable(prompt->messages.join(u'\n')));
    } else {
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY2(prompt->messages.first().contains(message), qPrintable(prompt->messages.first()));
    }
}

// A server named in the settings takes the journal's records from then on,
// and one removed takes none.
void TestJournalWindow::serverOfTheSettingsHandedOn()
{
    const QString folder = Path(QStringLiteral("sockets"));
    for (const QString &host : {folder, QString()}) {
        // trigger() runs the settings dialog modally, so a zero-delay timer queues the edits to
        // run inside the dialog's own event loop. A failing QVERIFY here leaves only this lambda.
        QTimer::singleShot(0, [host] {
            auto *dialog = qobject_cast<TfmSettings *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edJournalHost"));
            edit->selectAll();
            // Clearing the host first means the empty pass leaves the field empty, since typing an
            // empty string adds nothing.
            edit->del();
            QTest::keyClicks(edit, host);
            auto *database = dialog->findChild<QLineEdit *>(QStringLiteral("edJournalDatabase"));
            database->selectAll();
            // The selection is typed over, so the database field ends up as exactly "vrs".
            QTest::keyClicks(database, QStringLiteral("vrs"));
            dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        Action("actSettings")->trigger();
        // The journal's server must follow the dialog and match the server the settings now hold,
        // including an empty host once it is removed.
        QCOMPARE(journal->Server().host, host);
        QCOMPARE(journal->Server(), w->Settings().JournalServer());
    }
    // Waits up to 10000 ms for the journal to finish syncing before cleanup destroys it.
    QVERIFY(journal->WaitForSync(10000));
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
