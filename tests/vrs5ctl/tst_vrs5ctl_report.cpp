// vrs5ctl report: the report of the document a file opens as, written
// without a display; what is no configuration, and an OUT that is there
// already, are refused.
#include "ctl_process.h"
#include "test_folder.h"

#include "config/config_file.h"
#include "config/json.h"
#include "support/pdf_text.h"

#include <QProcessEnvironment>
#include <QtTest>

using namespace vrs;

namespace {

// The name "Щит 7" and id 77 are the values reportOfAFile looks for in the PDF text.
const QByteArray kZmt = R"({"whmeter":{"en":true,"name":"Щит 7","id":77,"app_id":3,"psw":"x","psw_def":false}})";

// vrs5ctl with no display to reach and no platform chosen for it.
CtlRun RunWithoutDisplay(const QStringList &args)
{
    // Starting from the test's own environment and removing only these three variables, the run
    // cannot reach a display and must write the PDF without one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    return CtlRun::Start(args, QByteArray(), 60000, env);
}

} // namespace

class TestVrs5ctlReport : public QObject, protected TestFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportOfAFile();
    void refused_data();
    void refused();
};

void TestVrs5ctlReport::initTestCase()
{
    QVERIFY(FDir.isValid());
    // PdfText needs these tools, so the whole test is skipped rather than failed without them.
    if (!pdftest::HavePdfTools())
        QSKIP("poppler-utils is not installed (scripts/deps.sh installs it)");
    // partial.json leaves out most members, unknown.json has no configuration type as its
    // top-level key, and there.pdf is an existing OUT that must survive refusals.
    put("zmt.vr5", EncodeConfigText(*Parse(kZmt)));
    put("partial.json", R"({"whmeter":{"name":"Частичный"}})");
    put("unknown.json", R"({"foo":1})");
    put("garbage.bin", "\x01\x02 not a configuration");
    put("there.pdf", "kept");
}

// The values of the document the file opens as: a value the file leaves out
// is the new document's.
void TestVrs5ctlReport::reportOfAFile()
{
    CtlRun run = RunWithoutDisplay(inFolder({"report", "@zmt.vr5", "-o", "@zmt.pdf"}));
    QVERIFY2(run.exitCode == 0 && !run.crashed, qPrintable(run.err));
    QString text = pdftest::PdfText(path("zmt.pdf"));
    // MissingInOrder returns the first expected piece not found after the previous one, or an
    // empty string when all are found in order.
    QString missing = pdftest::MissingInOrder(
        text, {"Отчёт о конфигурации ЗМТ", QStringLiteral("Файл %1").arg(path("zmt.vr5")), "Наименование Щит 7",
               "ЗМТ 77 4D", "Проверка конфигурации"});
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing in:\n%2").arg(missing, text)));

    // This run keeps the display variables, unlike the one above.
    run = CtlRun::Start(inFolder({"report", "@partial.json", "-o", "@partial.pdf"}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    text = pdftest::PdfText(path("partial.pdf"));
    // Values partial.json leaves out appear as the new document's defaults, beside the name it
    // sets.
    missing = pdftest::MissingInOrder(text, {"Контроллер электросчетчиков Нет", "Наименование Частичный", "ЗМТ 1 1"});
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing in:\n%2").arg(missing, text)));

    // --force replaces what is there.
    run = CtlRun::Start(inFolder({"report", "@zmt.vr5", "-o", "@partial.pdf", "--force"}));
    QCOMPARE(run.exitCode, 0);
    // Only the zmt.vr5 report contains "Щит 7", so finding it shows the old partial.pdf was
    // replaced.
    QVERIFY(pdftest::PdfText(path("partial.pdf")).contains(QStringLiteral("Щит 7")));
}

void TestVrs5ctlReport::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::addRow("no configuration type") << QStringList{"report", "@unknown.json", "-o", "@out.pdf"} << 2
                                           << "не является файлом конфигурации";
    QTest::addRow("neither configuration nor JSON") << QStringList{"report", "@garbage.bin", "-o", "@out.pdf"} << 2
                                                    << "не является файлом конфигурации";
    QTest::addRow("OUT there already") << QStringList{"report", "@zmt.vr5", "-o", "@there.pdf"} << 2
                                       << "--force";
    // The folder "missing" does not exist, so OUT cannot be created, and the error names the file.
    QTest::addRow("OUT not writable") << QStringList{"report", "@zmt.vr5", "-o", "@missing/out.pdf"} << 2
                                      << "out.pdf";
    // A missing -o or a second FILE is a wrong argument, exit 1; the file refusals above are exit
    // 2.
    QTest::addRow("no OUT") << QStringList{"report", "@zmt.vr5"} << 1 << "report needs -o OUT";
    QTest::addRow("two files") << QStringList{"report", "@zmt.vr5", "@zmt.vr5", "-o", "@out.pdf"} << 1
                               << "report takes one FILE";
}

// Nothing is written, and what was there stays.
void TestVrs5ctlReport::refused()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const CtlRun run = CtlRun::Start(inFolder(args));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // No row creates out.pdf or alters there.pdf, which covers the row whose OUT exists already.
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(path("out.pdf")));
    QFile there(path("there.pdf"));
    QVERIFY(there.open(QIODevice::ReadOnly));
    QCOMPARE(there.readAll(), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(TestVrs5ctlReport)
#include "tst_vrs5ctl_report.moc"
