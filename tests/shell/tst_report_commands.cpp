// "Файл → Отчёт (PDF)..." and "Печать..." of the active document: what the
// report says of the document and where it came from, a cancelled or failed
// save, and the printed pages.
#include "main_window_rig.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/zmt/gui/zmt_window.h"
#include "journal/journal.h"
#include "shell/report_commands.h"
#include "support/pdf_text.h"
#include "ui/base_mdi.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace vrs;

namespace {

// Prints into a PDF file instead of showing a preview.
class PdfReportPrinter : public ReportPrinter {
public:
    // Instead of showing a preview, paints into a high-resolution PDF at the file given to the
    // constructor; returns an empty string on success and the paint's error text on failure.
    explicit PdfReportPrinter(QString file) : FFile(std::move(file)) {}

    QString Preview(QWidget *, const QString &title, const Paint &paint) override
    {
        titles << title;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(FFile);
        QString error;
        return paint(printer, &error) ? QString() : error;
    }

    // Every title passed to Preview, in call order.
    QStringList titles;

private:
    QString FFile;
};

} // namespace

class TestReportCommands : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void initTestCase();
    // Each test gets a new window that knows only ZMT documents.
    void init() { QVERIFY(CreateMainWindow({ZmtDocumentType()})); }
    void cleanup() { DestroyMainWindow(); }

    void entriesOfTheFileMenu();
    void reportOfTheActiveDocument();
    void cancelledOrFailedReport();
    void readFromADeviceNamesTheDevice_data();
    void readFromADeviceNamesTheDevice();
    void printPaintsTheReport();
    void readFromADeviceEndsWithItsJournal_data();
    void readFromADeviceEndsWithItsJournal();

private:
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    // Writes ZmtRoot(title, 4242) to a file under the rig's folder; on failure the error text is
    // returned in place of the path.
    QString WriteZmt(const QString &name, const QString &title) const
    {
        const QString file = Path(name);
        QString error;
        return WriteConfigFile(file, ZmtRoot(title, 4242), &error) ? file : error;
    }
};

void TestReportCommands::initTestCase()
{
    // Skips every test here, the menu check included, when the PDF text tools are missing.
    if (!pdftest::HavePdfTools())
        QSKIP("poppler-utils is not installed (scripts/deps.sh installs it)");
}

void TestReportCommands::entriesOfTheFileMenu()
{
    auto *file = w->findChild<QMenu *>(QStringLiteral("mniFile"));
    QVERIFY(file->actions().contains(Action("actReport")));
    QVERIFY(file->actions().contains(Action("actPrint")));
    // Nothing to report without a document.
    QVERIFY(!Action("actReport")->isEnabled());
    QVERIFY(!Action("actPrint")->isEnabled());
    // Creating a document turns both entries on.
    Action("actNewZMT")->trigger();
    QVERIFY(Action("actReport")->isEnabled());
    QVERIFY(Action("actPrint")->isEnabled());
}

// The document as it is in the window, an edit not yet saved included, with
// its file named; the report is offered beside the file.
void TestReportCommands::reportOfTheActiveDocument()
{
    dialogs->openName = WriteZmt(QStringLiteral("meter.vr5"), QStringLiteral("Счётчик 1"));
    Action("actOpen")->trigger();
    auto *doc = qobject_cast<TfmConfZMT *>(w->ActiveDocument());
    QVERIFY(doc);
    // Focus and select-all make the typing replace the saved name, leaving an unsaved edit the
    // report must show.
    auto *name = doc->findChild<QLineEdit *>(QStringLiteral("edName"));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Meter 2"));

    // reportName answers the save dialog; offeredReportName is what the window proposed, the
    // document's file with .pdf in place of .vr5 in the same folder.
    dialogs->reportName = Path(QStringLiteral("meter report.pdf"));
    Action("actReport")->trigger();
    QVERIFY2(prompt->messages.isEmpty(), qPrintable(prompt->messages.join('\n')));
    QCOMPARE(dialogs->offeredReportName, Path(QStringLiteral("meter.pdf")));
    const QString text = pdftest::PdfText(dialogs->reportName);
    // Each string must appear after the one before it; MissingInOrder's result, printed on
    // failure, is empty when all are found.
    const QString missing = pdftest::MissingInOrder(
        text, {"Отчёт о конфигурации ЗМТ", QStringLiteral("Файл %1 (есть несохранённые изменения)").arg(Path("meter.vr5")),
               "Наименование Meter 2", "ЗМТ 4242"});
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing in:\n%2").arg(missing, text)));
}

void TestReportCommands::cancelledOrFailedReport()
{
    // A document with no file: the proposed name comes from the report title, and an empty
    // reportName cancels with no message.
    Action("actNewZMT")->trigger();
    dialogs->reportName.clear();
    Action("actReport")->trigger();
    QVERIFY(prompt->messages.isEmpty());
    QCOMPARE(dialogs->offeredReportName, QStringLiteral("Отчёт о конфигурации ЗМТ.pdf"));

    // A path in a folder that does not exist: one error naming report.pdf, and no file left
    // behind.
    dialogs->reportName = Path(QStringLiteral("no such folder/report.pdf"));
    Action("actReport")->trigger();
    QCOMPARE(prompt->shown.size(), 1);
    QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Error);
    QVERIFY2(prompt->messages.first().contains(QStringLiteral("report.pdf")), qPrintable(prompt->messages.first()));
    QVERIFY(!QFile::exists(dialogs->reportName));
}

void TestReportCommands::readFromADeviceNamesTheDevice_data()
{
    // Reading through the menu and through the window's own read button must name the device
    // alike.
    QTest::addColumn<bool>("windowButton");
    QTest::addRow("menu") << false;
    QTest::addRow("the window's button") << true;
}

// A read names its port and serial number until a file is opened into the
// document.
void TestReportCommands::readFromADeviceNamesTheDevice()
{
    QFETCH(bool, windowButton);
    // The launcher answers with a ZMT configuration and gives the port and serial number it read
    // from.
    launcher->answer = PrintCompact(ZmtRoot(QStringLiteral("Из устройства")));
    launcher->origin = TDeviceOrigin{QStringLiteral("/dev/ttyUSB5"), QStringLiteral("SN-77")};
    if (windowButton) {
        Action("actNewZMT")->trigger();
        w->ActiveDocument()->ReadButton()->click();
    } else {
        Action("actDevConfZMTRead")->trigger();
    }
    QVERIFY(w->ActiveDocument());
    dialogs->reportName = Path(QStringLiteral("device.pdf"));
    Action("actReport")->trigger();
    QString text = pdftest::PdfText(dialogs->reportName);
    QVERIFY2(text.contains(QStringLiteral("Источник прочитано из устройства: порт /dev/ttyUSB5, серийный номер SN-77")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Наименование Из устройства")));

    // Opening a file into the active document puts the file name in place of the device origin.
    dialogs->openName = WriteZmt(QStringLiteral("file.vr5"), QStringLiteral("Из файла"));
    Action("actOpen")->trigger();
    dialogs->reportName = Path(QStringLiteral("file.pdf"));
    Action("actReport")->trigger();
    text = pdftest::PdfText(dialogs->reportName);
    QVERIFY2(text.contains(QStringLiteral("Файл %1").arg(dialogs->openName)), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("прочитано из устройства")));
}

void TestReportCommands::printPaintsTheReport()
{
    // The window takes the printer; pages keeps a raw pointer so its titles can be read
    // afterwards.
    auto printer = std::make_unique<PdfReportPrinter>(Path(QStringLiteral("printed.pdf")));
    PdfReportPrinter *pages = printer.get();
    w->SetReportPrinter(std::move(printer));
    dialogs->openName = WriteZmt(QStringLiteral("printed.vr5"), QStringLiteral("На печать"));
    Action("actOpen")->trigger();
    Action("actPrint")->trigger();
    QVERIFY2(prompt->messages.isEmpty(), qPrintable(prompt->messages.join('\n')));
    // Printing goes through Preview once, titled with the report's heading.
    QCOMPARE(pages->titles, QStringList{QStringLiteral("Отчёт о конфигурации ЗМТ")});
    const QString text = pdftest::PdfText(Path(QStringLiteral("printed.pdf")));
    QVERIFY2(text.contains(QStringLiteral("Наименование На печать")), qPrintable(text));
}

void TestReportCommands::readFromADeviceEndsWithItsJournal_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("serial");   // of the device read
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    // Cells wrap within their columns: each in the order read.
    const QStringList records{"Журнал работ с устройством SN-77", "Начало Работа Результат Файл Кто",
                              "12.12.2026 14:03", "запись", "с ошибкой", "/sites/crossing.vr5", "ivanov@laptop-3",
                              "01.12.2026 10:00", "чтение", "успешно", "petrov@laptop-1"};
    // Each case runs once as a PDF report and once printed.
    for (const bool print : {false, true}) {
        const char *how = print ? "printed" : "PDF";
        QTest::addRow("%s, records newest first, no other device's", how)
            << print << "SN-77" << records << QStringList{"SN-99", "обновление прошивки"};
        // A device the journal does not know gets its heading and a no-records line, and none of
        // SN-77's users.
        QTest::addRow("%s, a device without records", how)
            << print << "SN-55"
            << QStringList{"Журнал работ с устройством SN-55",
                           "В журнале этого компьютера нет записей о работе с устройством."}
            << QStringList{"ivanov"};
    }
}

// A report of a configuration read from a device ends with what the journal
// knows of that device.
void TestReportCommands::readFromADeviceEndsWithItsJournal()
{
    QFETCH(bool, print);
    QFETCH(QString, serial);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    // POSIX TZ "MSK-3" is three hours east of UTC, which gives the shifted times above.
    qputenv("TZ", "MSK-3");
    TJournal journal(Path(QStringLiteral("journal.sqlite")), QStringLiteral("configurator"), QStringLiteral("1.0.0.0"));
    journal.Open();
    // Builds one record of the given kind that ends 20 seconds after it starts, and stores it.
    const auto put = [&](const QString &serial, TJournalKind kind, TJournalResult result, const QDateTime &started,
                         const QString &file, const QString &user, const QString &host) {
        TJournalRecord r = journal.NewRecord(kind);
        r.serial = serial;
        r.result = result;
        r.started = started;
        r.ended = started.addSecs(20);
        r.file = file;
        r.user = user;
        r.host = host;
        journal.Put(r);
    };
    // Two SN-77 records written oldest first, and one of SN-99 dated between them.
    put("SN-77", TJournalKind::Read, TJournalResult::Ok, QDateTime(QDate(2026, 12, 1), QTime(7, 0), Qt::UTC), "",
        "petrov", "laptop-1");
    put("SN-77", TJournalKind::Write, TJournalResult::Failed, QDateTime(QDate(2026, 12, 12), QTime(11, 3), Qt::UTC),
        "/sites/crossing.vr5", "ivanov", "laptop-3");
    put("SN-99", TJournalKind::Flash, TJournalResult::Ok, QDateTime(QDate(2026, 12, 5), QTime(7, 0), Qt::UTC),
        "/fw/zmt.vff", "sidorov", "laptop-2");
    // The journal lives on this function's stack, so the window is given null again at the end.
    w->SetJournal(&journal);
    auto printer = std::make_unique<PdfReportPrinter>(Path(QStringLiteral("device.pdf")));
    // This printer also writes device.pdf, so the print and report rows both read the same file.
    w->SetReportPrinter(std::move(printer));

    launcher->answer = PrintCompact(ZmtRoot(QStringLiteral("Из устройства")));
    launcher->origin = TDeviceOrigin{QStringLiteral("/dev/ttyUSB5"), serial};
    Action("actDevConfZMTRead")->trigger();
    QVERIFY(w->ActiveDocument());
    dialogs->reportName = Path(QStringLiteral("device.pdf"));
    Action(print ? "actPrint" : "actReport")->trigger();
    QVERIFY2(prompt->messages.isEmpty(), qPrintable(prompt->messages.join('\n')));
    const QString text = pdftest::PdfText(Path(QStringLiteral("device.pdf")));
    // The document's name must come before everything from the journal.
    QStringList inOrder{QStringLiteral("Наименование Из устройства")};
    inOrder += expected;
    const QString missing = pdftest::MissingInOrder(text, inOrder);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing in:\n%2").arg(missing, text)));
    for (const QString &word : absent)
        QVERIFY2(!text.contains(word), qPrintable(word));

    // A file opened into the document is no longer that device's.
    dialogs->openName = WriteZmt(QStringLiteral("file.vr5"), QStringLiteral("Из файла"));
    Action("actOpen")->trigger();
    Action(print ? "actPrint" : "actReport")->trigger();
    // After a file is opened, the report has no journal section at all.
    QVERIFY(!pdftest::PdfText(Path(QStringLiteral("device.pdf"))).contains(QStringLiteral("Журнал работ")));
    w->SetJournal(nullptr);
}

QTEST_MAIN(TestReportCommands)
#include "tst_report_commands.moc"
