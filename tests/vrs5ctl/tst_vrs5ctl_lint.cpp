// vrs5ctl lint, and the question write asks before a configuration with
// errors goes into a device.
#include "ctl_process.h"
#include "test_folder.h"

#include "config/config_file.h"
#include "config/json.h"

#include <QJsonArray>
#include <QtTest>

using namespace vrs;

namespace {

// kClean is the baseline whmeter configuration: a non-empty password with psw_def false gives no
// findings, so the row using it expects exit 0 and nothing on standard output.
const QByteArray kClean = R"({"whmeter":{"en":true,"name":"Щит","id":7,"app_id":3,"psw":"x","psw_def":false}})";
// kWarning differs from kClean only in the empty psw. The rows expect it to raise the
// zmt.password.empty warning (kPassword) and exit code 3.
const QByteArray kWarning = R"({"whmeter":{"en":true,"name":"Щит","id":7,"app_id":3,"psw":"","psw_def":false}})";
// kZmtError differs from kClean only in id 0. json() expects one error with rule zmt.id.zero from
// it, and the write tests use it to reach the question asked before writing.
const QByteArray kZmtError = R"({"whmeter":{"en":true,"name":"Щит","id":0,"app_id":3,"psw":"x","psw_def":false}})";
// Ethernet alone, its gateway outside the subnet; the detector controller
// on with a direction no sensor uses.
const QByteArray kPlm = R"({"asudd":{"gprs":{"en":false},
  "eth":{"en":true,"prior":1,"dhcp":false,"mac":"02-00-00-00-00-01","ip":"192.168.1.5","gate":"10.0.1.1",
         "mask":"255.255.255.0","server":{"fix":true,"url":"srv:80"}},
  "det":{"en":true,"dirs":[{"name":"Север"}],"bods":[{"name":"Б","num":0,"lanes":[{"num":1,"dir":0}]}]}}})";

// The expected output lines have the form "path: level: message [rule]", and lint() prefixes each
// with the file name. Of the three kPlm findings only this one is an error, which is why every row
// that includes plm.vr5 expects exit 4.
const QString kGateway = "asudd.eth.gate: Ошибка: Шлюз 10.0.1.1 не входит в подсеть 192.168.1.0/24 "
                         "(IP-адрес 192.168.1.5, маска 255.255.255.0) [plm.eth.gateway-subnet]";
const QString kSensor = "asudd.det.bods[0].lanes[0].dir: Предупреждение: Датчик 1 в БОД 0 «Б» не привязан к "
                        "направлению [plm.det.sensor-no-direction]";
const QString kDirection = "asudd.det.dirs[0].name: Предупреждение: Направление 1 «Север» не используется ни "
                           "одним датчиком [plm.det.direction-unused]";
const QString kPassword = "whmeter.psw: Предупреждение: Пароль не задан, а «Пароль по умолчанию» не отмечен "
                          "[zmt.password.empty]";

} // namespace

// Each slot runs vrs5ctl as its own process through CtlRun, against files that initTestCase writes
// into the TestFolder directory.
class TestVrs5ctlLint : public QObject, protected TestFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void lint_data();
    void lint();
    void json();
    void writeAsksFirst_data();
    void writeAsksFirst();
    void writeWithYes();
};

void TestVrs5ctlLint::initTestCase()
{
    // Every later put and path depends on the folder, so the test stops here if it could not be
    // made.
    QVERIFY(FDir.isValid());
    put("clean.json", kClean);
    put("warning.json", kWarning);
    // plm.vr5 holds the encoded configuration form rather than JSON text, so lint is checked on
    // both kinds of input. Parse is dereferenced unchecked, so kPlm must be valid JSON.
    put("plm.vr5", EncodeConfigText(*Parse(kPlm)));
    put("zmt-error.json", kZmtError);
    // garbage.bin is neither a configuration nor JSON, and list.json is valid JSON but an array;
    // the row using both expects lint to refuse them and still check the file between them.
    put("garbage.bin", "\x01\x02 not a configuration");
    put("list.json", "[1, 2]");
}

// Output lines name each file as given; "@" marks the files of the folder.
void TestVrs5ctlLint::lint_data()
{
    // The columns are the arguments, the standard input bytes, the exit code, the standard output
    // lines (each ending in a newline) and a substring expected on standard error.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    QTest::addRow("no findings") << QStringList{"lint", "@clean.json"} << QByteArray() << 0 << QStringList{} << "";
    QTest::addRow("only warnings") << QStringList{"lint", "@warning.json"} << QByteArray() << 3
                                   << QStringList{"@warning.json: " + kPassword} << "";
    // The three findings must appear in exactly this order, two warnings before the error.
    QTest::addRow("an error, in a .vr5 file")
        << QStringList{"lint", "@plm.vr5"} << QByteArray() << 4
        << QStringList{"@plm.vr5: " + kSensor, "@plm.vr5: " + kDirection, "@plm.vr5: " + kGateway} << "";
    // The exit code covers all files: 4 because plm.vr5 has an error, although warning.json only
    // warns. clean.json adds no lines.
    QTest::addRow("several files, in order")
        << QStringList{"lint", "@warning.json", "@clean.json", "@plm.vr5"} << QByteArray() << 4
        << QStringList{"@warning.json: " + kPassword, "@plm.vr5: " + kSensor, "@plm.vr5: " + kDirection,
                       "@plm.vr5: " + kGateway}
        << "";
    QTest::addRow("standard input") << QStringList{"lint", "-"} << kWarning << 3
                                    << QStringList{"<stdin>: " + kPassword} << "";
    // The row expects exit 2 rather than 3, so an unreadable file outranks warnings in the exit
    // code, while warning.json's finding is still printed.
    QTest::addRow("a file that is no configuration, the others still checked")
        << QStringList{"lint", "@garbage.bin", "@warning.json", "@list.json"} << QByteArray() << 2
        << QStringList{"@warning.json: " + kPassword} << "garbage.bin";
    QTest::addRow("a file that is not there") << QStringList{"lint", "@missing.vr5"} << QByteArray() << 2
                                              << QStringList{} << "missing.vr5";
    // Exit 1 marks wrong arguments, as opposed to 2 for a file that cannot be read.
    QTest::addRow("no file") << QStringList{"lint"} << QByteArray() << 1 << QStringList{} << "lint takes one FILE";
    QTest::addRow("standard input twice") << QStringList{"lint", "-", "-"} << QByteArray() << 1 << QStringList{}
                                          << "standard input only once";
}

void TestVrs5ctlLint::lint()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    const CtlRun run = CtlRun::Start(inFolder(args), input);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QByteArray expected;
    // The expected lines also go through inFolder, so "@warning.json" becomes the full path the
    // program was given and prints.
    for (const QString &line : inFolder(lines))
        expected += line.toUtf8() + '\n';
    // Comparing as QString makes a mismatch print readable text.
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(expected));
    // An empty error is contained in any output, so rows with "" skip this check in effect.
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // Apart from wrong arguments and unreadable files, standard error must stay empty, so findings
    // go only to standard output.
    if (exitCode != 1 && exitCode != 2)
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void TestVrs5ctlLint::json()
{
    const CtlRun run = CtlRun::Start({"lint", "--json", path("clean.json"), path("zmt-error.json"),
                                      path("warning.json")});
    QCOMPARE(run.exitCode, 4);
    const QJsonArray findings = QJsonDocument::fromJson(run.out).array();
    // clean.json contributes nothing, and the findings follow the order of the files, so
    // zmt-error.json's error comes first.
    QCOMPARE(findings.size(), 2);
    // QJsonObject comparison also fails on any extra key, so a finding has exactly these seven
    // members.
    QCOMPARE(findings[0].toObject(),
             QJsonObject({{"file", path("zmt-error.json")},
                          {"path", "whmeter.id"},
                          {"level", "error"},
                          {"rule", "zmt.id.zero"},
                          {"message", "Собственный ID равен 0: контроллер с таким идентификатором не будет опознан"},
                          {"page", ""},
                          {"field", "Собственный ID"}}));
    QCOMPARE(findings[1].toObject()["level"].toString(), QStringLiteral("warning"));
    QCOMPARE(findings[1].toObject()["rule"].toString(), QStringLiteral("zmt.password.empty"));

    const CtlRun clean = CtlRun::Start({"lint", "--json", path("clean.json")});
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(clean.out).array(), QJsonArray());
}

// Refused before any port is looked for: the device is not touched.
void TestVrs5ctlLint::writeAsksFirst_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("answer");
    QTest::addRow("nobody to ask") << QStringList{"write", "--port", "ttyNOSUCH", "@zmt-error.json"} << 1
                                   << "→ нет (ответить некому";
    QTest::addRow("--no") << QStringList{"write", "--port", "ttyNOSUCH", "--no", "@zmt-error.json"} << 1
                          << "→ нет (--no)";
    // Two --port options make a batch. The empty answer sends writeAsksFirst to the branch that
    // expects the program to demand --yes or --no instead of asking.
    QTest::addRow("a batch without an answer")
        << QStringList{"write", "--port", "ttyA", "--port", "ttyB", "@zmt-error.json"} << 1 << "";
}

void TestVrs5ctlLint::writeAsksFirst()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, answer);
    const CtlRun run = CtlRun::Start(inFolder(args));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(!run.err.contains("ttyNOSUCH"), qPrintable(run.err));
    if (answer.isEmpty()) {
        QVERIFY2(run.err.contains("needs --yes or --no"), qPrintable(run.err));
        return;
    }
    // The question lists the number of errors and, per error, its field and message.
    QVERIFY2(run.err.contains("Проверка конфигурации: В конфигурации есть ошибки (1)"), qPrintable(run.err));
    QVERIFY2(run.err.contains("• Собственный ID: Собственный ID равен 0"), qPrintable(run.err));
    QVERIFY2(run.err.contains(answer), qPrintable(run.err));
    QVERIFY2(run.err.contains("конфигурация с ошибками не записана"), qPrintable(run.err));
}

void TestVrs5ctlLint::writeWithYes()
{
    SimProcess sim({}, path("dump.json"));
    QVERIFY(!sim.Path().isEmpty());
    // The simulator's Path stands in for the port. --yes answers the question in advance, so the
    // configuration with its error goes ahead.
    const CtlRun run = CtlRun::Start({"write", "--port", sim.Path(), "--tries", "2", "--delay", "50", "--yes",
                                      path("zmt-error.json")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("→ да (--yes)"), qPrintable(run.err));
    const QJsonObject dump = sim.Dump();
    // The configuration the simulator received still holds id 0, so the erroneous value is written
    // as it was given.
    QVERIFY2(dump["config"].toObject()["text"].toString().contains("\"id\":0"),
             qPrintable(dump["config"].toObject()["text"].toString()));
}

QTEST_GUILESS_MAIN(TestVrs5ctlLint)
#include "tst_vrs5ctl_lint.moc"
