/*
 * Tests the demo device. The demo configuration set must be recognized as each device type. A
 * running demo device must appear in the filtered port list and disappear with its process. The
 * control tool's quick-start jobs must succeed against it. The configurator started with --demo
 * must take its device down even when killed. ProcessRuns reads the kernel's /proc status, and
 * RunCtl runs the control tool to its end and keeps its standard error, where the status lines
 * these tests look for appear.
 */
#include "app/demo_config.h"
#include "app/demo_device.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_factory.h"
#include "devices/device_types.h"
#include "programmer/port_discovery.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


using namespace vrs;

namespace {

// A process that has ended but was not reaped yet (its parent gone, and
// nobody in this container reaping orphans) counts as ended.
bool ProcessRuns(qint64 pid)
{
    // /proc/<pid>/stat starts with the pid, then the command name in parentheses, then a
    // one-letter state. The pid check comes first in the condition, so no file is opened for zero
    // or a negative pid, and a missing file counts as not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The command name may itself contain ')', so the last one marks its end, and the state letter
    // sits two bytes later, past a space: "123 (demo) S 1" has ')' at index 9 and 'S' at 11.
    const qsizetype close = text.lastIndexOf(')');
    // Text too short to reach the letter is read as 'X', so it counts as ended like a dead ('X')
    // or zombie ('Z') process.
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

// The label the port list shows for the demo's port: the path, then the demo description in
// parentheses.
QString DemoLabel(const QString &path)
{
    return QStringLiteral("%1 (%2)").arg(path, QString::fromUtf8(TDemoDevice::kDescription));
}

// vrs5ctl run to its end; the status lines it printed.
int RunCtl(const QStringList &args, QString *err)
{
    QProcess p;
    // The tool's path comes from the macro VRS5CTL_PATH.
    p.start(QStringLiteral(VRS5CTL_PATH), args);
    // Standard input is closed at once, so a prompt from the tool reads end-of-file instead of
    // waiting.
    p.closeWriteChannel();
    // A tool still running after 60 s is killed and reaped, and -1 is returned with *err left as
    // it was.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *err = QString::fromUtf8(p.readAllStandardError());
    // A crash also gives -1, so only a normal exit can produce the 0 the test expects.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestDemoDevice : public QObject {
    Q_OBJECT

private slots:
    void demoSetHoldsEveryType();
    void listedAsDemoDeviceWhileItRuns();
    void quickStartJobs_data();
    void quickStartJobs();
    void programEndsItsDemo();
};

// Each device type's read finds its own member, and the member is a
// configuration its document accepts.
void TestDemoDevice::demoSetHoldsEveryType()
{
    // Parse gives an empty optional for bad text, and the QVERIFY stops the test before it is
    // dereferenced.
    const std::optional<TJsonValue> set = Parse(DemoConfigurationSet());
    QVERIFY(set && set->isObject());
    // For each type, the member under that model's root key is wrapped alone in a new object and
    // must load into a default model. The failure message is shown on error.
    for (TDeviceType type : {dtPLM, dtNTRV, dtZMT}) {
        QCOMPARE(RecognizeDeviceType(*set, type), type);
        const std::unique_ptr<TDeviceModel> model = CreateDeviceModel(type, TSiteDefaults());
        const TJsonValue *member = set->find(model->RootKey());
        QVERIFY(member);
        TJsonValue root = TJsonValue::object();
        root.add(model->RootKey(), *member);
        QString message;
        QVERIFY2(model->LoadJSON(root, &message), qPrintable(message));
    }
}

void TestDemoDevice::listedAsDemoDeviceWhileItRuns()
{
    // The pid is kept outside the block, so it can still be checked after the demo object is
    // destroyed.
    qint64 pid = 0;
    {
        TDemoDevice demo;
        QString error;
        QVERIFY2(demo.Start(&error), qPrintable(error));
        pid = demo.ProcessId();
        QVERIFY(QFileInfo(demo.PortPath()).exists());
        // The adapter filter lets it through: no "show all" needed.
        const TPortList list = RefreshPortList(false, QString());
        QVERIFY2(list.Labels().contains(DemoLabel(demo.PortPath())), qPrintable(list.Labels().join(", ")));
    }
    // Leaving the block destroyed the demo. Its process must have ended and its port record must
    // be gone.
    QVERIFY(!ProcessRuns(pid));
    QVERIFY(ReadSimulatedPorts().empty());
}

void TestDemoDevice::quickStartJobs_data()
{
    // PORT, FILE and FIRMWARE in the arguments are placeholders that the test replaces with real
    // paths.
    QTest::addColumn<QStringList>("args");   // PORT stands for the demo's port
    // done is text that must appear in the tool's standard error once the job has succeeded.
    QTest::addColumn<QString>("done");
    QTest::addRow("read PLM-3") << QStringList{"read", "--port", "PORT", "--type", "plm"} << "Отключено.";
    QTest::addRow("read NTRV-3") << QStringList{"read", "--port", "PORT", "--type", "ntrv"} << "Отключено.";
    QTest::addRow("read ZMT") << QStringList{"read", "--port", "PORT", "--type", "zmt"} << "Отключено.";
    QTest::addRow("write ZMT") << QStringList{"write", "--port", "PORT", "FILE"}
                               << "Готово: Верификация конфигурации.";
    QTest::addRow("firmware update") << QStringList{"flash", "--port", "PORT", "FIRMWARE"}
                                     << "Прошивка успешно записана.";
}

// What the README's quick start does, against the demo device.
void TestDemoDevice::quickStartJobs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, done);
    TDemoDevice demo;
    QString error;
    QVERIFY2(demo.Start(&error), qPrintable(error));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zmt.vr5"));
    // A default ZMT configuration is written for the write job. Rows without FILE never use it.
    QVERIFY(WriteConfigFile(file, CreateDeviceModel(dtZMT, TSiteDefaults())->BuildJSON(), &error));
    const QString firmware = TDemoDevice::FindFirmwareImage();
    // The firmware image is looked up for every row, so all rows fail if the build made none.
    QVERIFY2(!firmware.isEmpty(), "the build made no demo firmware image");
    // Replacing happens inside every argument, and rows without a given placeholder stay
    // unchanged.
    args.replaceInStrings(QStringLiteral("PORT"), demo.PortPath());
    args.replaceInStrings(QStringLiteral("FIRMWARE"), firmware);
    args.replaceInStrings(QStringLiteral("FILE"), file);
    QString err;
    // --yes is added to every job so the tool asks nothing, and the tool must exit normally with
    // code 0.
    QCOMPARE(RunCtl(args << QStringLiteral("--yes"), &err), 0);
    QVERIFY2(err.contains(done), qPrintable(err));
}

// However the program ends, its demo device ends with it and leaves the list.
void TestDemoDevice::programEndsItsDemo()
{
    QProcess program;
    // The configurator's path comes from the macro CONFIGURATOR_PATH.
    program.start(QStringLiteral(CONFIGURATOR_PATH), {QStringLiteral("--demo")});
    QVERIFY(program.waitForStarted());
    const QString registry = SimulatedPortRegistryDir();
    QStringList entries;
    // Waits up to 15 s for a *.port entry to appear in the registry folder.
    QVERIFY(QTest::qWaitFor([&] {
        entries = QDir(registry).entryList({QStringLiteral("*.port")}, QDir::Files);
        return !entries.isEmpty();
    }, 15000));
    // The device's process id is the entry's base name: "4242.port" gives 4242.
    const qint64 device = QFileInfo(entries.first()).completeBaseName().toLongLong();
    QVERIFY(ProcessRuns(device));
    const std::vector<TPortRecord> ports = ReadSimulatedPorts();
    // Exactly one simulated port is listed, and it carries the demo description.
    QCOMPARE(ports.size(), size_t(1));
    QCOMPARE(ports.front().description, QString::fromUtf8(TDemoDevice::kDescription));

    // Killed outright: no chance to end the device itself.
    program.kill();
    QVERIFY(program.waitForFinished(5000));
    // After the kill, the device process must end within 5 s. Then both the port list and the
    // registry folder must be empty.
    QVERIFY(QTest::qWaitFor([&] { return !ProcessRuns(device); }, 5000));
    QVERIFY(ReadSimulatedPorts().empty());
    QVERIFY(QDir(registry).entryList({QStringLiteral("*.port")}, QDir::Files).isEmpty());
}

// QTEST_MAIN builds a full application object, since the demo and port list tests run with one.
QTEST_MAIN(TestDemoDevice)
#include "tst_demo_device.moc"
