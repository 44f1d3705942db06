// vrs5ctl against several simulated devices at once: every device gets its
// own run, one device's failure stays its own, and the summary tells which
// port ended how.
#include "backup_files.h"
#include "ctl_process.h"
#include "pty_terminal.h"
#include "test_folder.h"
#include "../programmer/firmware_builder.h"

#include "config/codec.h"
#include "config/config_file.h"

#include <QJsonArray>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

const QByteArray kAsudd = R"({"a":1})";
const QByteArray kZmt = R"({"en":false,"name":"Щит 1","id":7,"app_id":3,"psw":"x","psw_def":true})";
const QByteArray kNewZmt = R"({"en":true,"name":"new","id":9,"app_id":4,"psw":"","psw_def":false})";
const QStringList kQuick = {"--tries", "2", "--delay", "50"};

// Simulated devices, each with a dump of what it holds at the end.
class Devices {
public:
    explicit Devices(const QString &dir) : FDir(dir) {}

    // Returns the device's port.
    QString Add(const QStringList &options)
    {
        const QString dump = QStringLiteral("%1/dump%2.json").arg(FDir).arg(FSims.size());
        FSims.push_back(std::make_unique<SimProcess>(options, dump));
        return FSims.back()->Path();
    }
    QJsonObject Dump(int i) { return FSims[size_t(i)]->Dump(); }
    QStringList PortArgs() const
    {
        QStringList args;
        for (const auto &sim : FSims)
            args << "--port" << sim->Path();
        return args;
    }

private:
    QString FDir;
    std::vector<std::unique_ptr<SimProcess>> FSims;
};

QString storedText(const QJsonObject &dump)
{
    return dump["config"].toObject()["text"].toString();
}

// The summary lines, in the order of the ports.
QStringList summaryLines(const QByteArray &out)
{
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

// What a terminal shows after the bytes: enough of one to follow line
// feeds, carriage returns, cursor up and the two erase sequences.
QStringList screenAfter(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QStringList screen{QString()};
    int row = 0;
    int col = 0;
    static const QRegularExpression escape(QStringLiteral("^\x1b\\[(\\d*)([AJK])"));
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(0x1b)) {
            const QRegularExpressionMatch m = escape.match(text.mid(i, 12));
            if (!m.hasMatch())
                return {QStringLiteral("unknown escape at %1").arg(i)};
            const QString command = m.captured(2);
            if (command == "A")
                row = qMax(0, row - qMax(1, m.captured(1).toInt()));
            screen[row].truncate(col);
            if (command == "J")
                screen.erase(screen.begin() + row + 1, screen.end());
            i += int(m.capturedLength()) - 1;
        } else if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            col = 0;
            if (++row == screen.size())
                screen << QString();
        } else {
            screen[row] = screen[row].leftJustified(col).left(col) + c + screen[row].mid(col + 1);
            ++col;
        }
    }
    if (screen.last().isEmpty())
        screen.removeLast();
    return screen;
}

} // namespace

class TestVrs5ctlBatch : public QObject, protected TestFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void writeIntoEveryDevice();
    void flashEveryDevice_data();
    void flashEveryDevice();
    void backupEveryDevice();
    void faultyDevicesFailAlone();
    void unpluggedDeviceFailsAlone();
    void interruptEndsEveryDevice();
    void summary_data();
    void summary();
    void allPortsTakesTheProgrammersPorts();
    void terminalShowsOneRowPerPort();
    void refusedBeforeAnyDeviceIsTouched_data();
    void refusedBeforeAnyDeviceIsTouched();
};

void TestVrs5ctlBatch::initTestCase()
{
    QVERIFY(FDir.isValid());
    put("zmt.json", "{\"whmeter\":" + kNewZmt + "}");
}

// Each device merges the file into its own stored set.
void TestVrs5ctlBatch::writeIntoEveryDevice()
{
    Devices devices(FDir.path());
    const QByteArray withPlm = "{\"asudd\":" + kAsudd + ",\"whmeter\":" + kZmt + "}";
    const QByteArray zmtOnly = "{\"whmeter\":" + kZmt + "}";
    const QString a = devices.Add({"--serial", "A1", "--config-text", QString::fromUtf8(withPlm)});
    const QString b = devices.Add({"--serial", "B2", "--config-text", QString::fromUtf8(zmtOnly)});
    const QString c = devices.Add({"--serial", "C3", "--erased"});
    const CtlRun run = CtlRun::Start(QStringList{"write", "--yes"} + devices.PortArgs() + kQuick
                                     + QStringList{path("zmt.json")});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(summaryLines(run.out),
             QStringList({a + ": ok (S/N A1)", b + ": ok (S/N B2)", c + ": ok (S/N C3)"}));
    // Every status line names its port; the erased device's question too.
    for (const QString &line : run.err.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(a + ": ") || line.startsWith(b + ": ") || line.startsWith(c + ": "),
                 qPrintable(line));
    QVERIFY2(run.err.contains(c + ": Продолжить? → да (--yes)"), qPrintable(run.err));
    // Each device's former set is kept under its own serial number; the
    // erased one had none to keep.
    const QList<QPair<QString, QByteArray>> kept{{a, withPlm}, {b, zmtOnly}};
    for (const auto &[port, before] : kept) {
        const QStringList backups = BackupLines(run.err, port + ": ");
        QCOMPARE(backups.size(), 1);
        QCOMPARE(QFileInfo(backups.first()).absolutePath(), BackupFolder() + (port == a ? "/A1" : "/B2"));
        QCOMPARE(vrs::DecodeConfig(FileBytes(backups.first()), vrs::kConfigKey), before);
    }
    QVERIFY(BackupLines(run.err, c + ": ").isEmpty());

    const QByteArray written = "\"whmeter\":" + kNewZmt;
    QCOMPARE(storedText(devices.Dump(0)).toUtf8(), "{\"asudd\":" + kAsudd + "," + written + "}");
    QCOMPARE(storedText(devices.Dump(1)).toUtf8(), "{" + written + "}");
    QCOMPARE(storedText(devices.Dump(2)).toUtf8(), "{" + written + "}");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(devices.Dump(i)["config"].toObject()["check"].toString(), "good");
}

// Every device gets the image; a block the devices cannot verify fails
// each of them, and the summary says what was not written.
void TestVrs5ctlBatch::flashEveryDevice_data()
{
    QTest::addColumn<bool>("goodChecksum");
    QTest::addRow("image verified") << true;
    QTest::addRow("block checksum wrong") << false;
}

void TestVrs5ctlBatch::flashEveryDevice()
{
    QFETCH(bool, goodChecksum);
    FirmwareBuilder fw;
    const QByteArray data(3000, 'F');
    const uint32_t crc = FirmwareBuilder::BlockChecksum(data);
    fw.blocks.push_back({0x08000000u, data, goodChecksum ? crc : crc ^ 1u});
    put("image.vff", fw.Build());
    Devices devices(FDir.path());
    const QString one = devices.Add({"--packet-size", "512"});
    const QString two = devices.Add({"--packet-size", "1024"});
    const CtlRun run = CtlRun::Start(QStringList{"flash", "--no"} + devices.PortArgs() + kQuick
                                     + QStringList{path("image.vff")});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, goodChecksum ? 0 : 1);
    const QStringList lines = summaryLines(run.out);
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString port = i == 0 ? one : two;
        const QJsonObject dump = devices.Dump(i);
        const QJsonArray memory = dump["firmware"].toArray();
        QCOMPARE(memory.size(), 1);
        QCOMPARE(QByteArray::fromHex(memory[0].toObject()["data"].toString().toLatin1()), data);
        if (goodChecksum) {
            QCOMPARE(lines[i], port + ": ok (S/N SIM00001)");
            QCOMPARE(uint32_t(dump["executionPoint"].toDouble()), 0x08000000u);
        } else {
            QVERIFY2(lines[i].startsWith(port + ": failed: Прошивка не записана. Запишите прошивку заново. Ошибка: "),
                     qPrintable(lines[i]));
            QVERIFY(dump["executionPoint"].isNull());
        }
    }
}

// A device that never answers and one whose read goes unanswered fail on
// their own; the others, one of them losing every third request on the
// line, are written and done long before the silent one is given up.
void TestVrs5ctlBatch::faultyDevicesFailAlone()
{
    Devices devices(FDir.path());
    const QByteArray stored = "{\"asudd\":" + kAsudd + "}";
    const QStringList set{"--config-text", QString::fromUtf8(stored)};
    const QString good = devices.Add(set + QStringList{"--serial", "G1"});
    const QString silent = devices.Add(set + QStringList{"--ready-interval", "1000000"});
    const QString lossy = devices.Add(set + QStringList{"--serial", "L3", "--drop-every", "3"});
    // Answers the set-up, then loses every request for far longer than an
    // answer may take.
    QStringList lost;
    for (int request = 3; request <= 2000; ++request)
        lost << QString::number(request);
    const QString deaf = devices.Add(set + QStringList{"--serial", "D4", "--drop", lost.join(',')});
    // --no: the failed read's question is declined, so nothing is written
    // over the set the device could not be read from.
    const CtlRun run = CtlRun::Start(QStringList{"write", "--no"} + devices.PortArgs() + kQuick
                                         + QStringList{path("zmt.json")},
                                     QByteArray(), 90000);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = summaryLines(run.out);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], good + ": ok (S/N G1)");
    QCOMPARE(lines[1], silent + ": failed: Устройство на порту «" + silent + "» не отвечает.");
    QCOMPARE(lines[2], lossy + ": ok (S/N L3)");
    // Its read times out; on a busy machine its packet-size query (100 ms)
    // may already have, with the same end.
    QVERIFY2(lines[3].startsWith(deaf + ": failed: "), qPrintable(lines[3]));
    QVERIFY2(lines[3].endsWith("(S/N D4)"), qPrintable(lines[3]));

    // The good devices were done while the silent one was still waited for.
    const qsizetype giveUp = run.err.indexOf(silent + ": Устройство на порту");
    QVERIFY2(giveUp > 0, qPrintable(run.err));
    QVERIFY(run.err.indexOf(good + ": Отключено.") < giveUp);
    QVERIFY(run.err.indexOf(lossy + ": Отключено.") < giveUp);

    const QByteArray written = "{\"asudd\":" + kAsudd + ",\"whmeter\":" + kNewZmt + "}";
    QCOMPARE(storedText(devices.Dump(0)).toUtf8(), written);
    QCOMPARE(storedText(devices.Dump(1)).toUtf8(), stored);
    QCOMPARE(storedText(devices.Dump(2)).toUtf8(), written);
    QCOMPARE(storedText(devices.Dump(3)).toUtf8(), stored);
}

// A device that goes away in the middle of its write ends as failed; the
// other one is written in full.
void TestVrs5ctlBatch::unpluggedDeviceFailsAlone()
{
    put("long.json", "{\"whmeter\":{\"en\":true,\"name\":\"" + QByteArray(60000, 'n')
                         + "\",\"id\":9,\"app_id\":4,\"psw\":\"\",\"psw_def\":false}}");
    Devices devices(FDir.path());
    const QStringList paced{"--baud", "10417", "--config-text", R"({"asudd":{"a":1}})"};
    const QString kept = devices.Add(paced + QStringList{"--serial", "K1"});
    const QString gone = devices.Add(paced + QStringList{"--serial", "G2"});
    QProcess ctl;
    ctl.start(VRS5CTL_PATH, QStringList{"write", "--yes"} + devices.PortArgs() + kQuick
                                + QStringList{path("long.json")});
    QVERIFY(ctl.waitForStarted());
    ctl.closeWriteChannel();
    QString err;
    QVERIFY(QTest::qWaitFor([&] {
        err += QString::fromUtf8(ctl.readAllStandardError());
        return err.contains(gone + ": Запуск: Запись конфигурации...");
    }, 20000));
    devices.Dump(1);   // the device stops and its terminal goes away
    QVERIFY(ctl.waitForFinished(60000));
    QCOMPARE(ctl.exitCode(), 1);
    const QStringList lines = summaryLines(ctl.readAllStandardOutput());
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], kept + ": ok (S/N K1)");
    QVERIFY2(lines[1].startsWith(gone + ": failed: "), qPrintable(lines[1]));
    QVERIFY(storedText(devices.Dump(0)).contains(QString(60000, 'n')));
}

// Ctrl-C ends the run of every device through its disconnection, and the
// summary still comes.
void TestVrs5ctlBatch::interruptEndsEveryDevice()
{
    Devices devices(FDir.path());
    const QString one = devices.Add({"--ready-interval", "1000000"});
    const QString two = devices.Add({"--ready-interval", "1000000"});
    QProcess ctl;
    ctl.start(VRS5CTL_PATH, QStringList{"info"} + devices.PortArgs() + kQuick);
    QVERIFY(ctl.waitForStarted());
    ctl.closeWriteChannel();
    QString err;
    QVERIFY(QTest::qWaitFor([&] {
        err += QString::fromUtf8(ctl.readAllStandardError());
        return err.contains(one + ": Подключение...") && err.contains(two + ": Подключение...");
    }, 10000));
    ::kill(pid_t(ctl.processId()), SIGINT);
    QVERIFY(ctl.waitForFinished(5000));
    QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ctl.exitCode(), 1);
    err += QString::fromUtf8(ctl.readAllStandardError());
    QCOMPARE(summaryLines(ctl.readAllStandardOutput()),
             QStringList({one + ": failed: Прервано.", two + ": failed: Прервано."}));
    QVERIFY2(err.contains(one + ": Отключено.") && err.contains(two + ": Отключено."), qPrintable(err));
}

// Each device's whole set goes to its own folder of the backups, a damaged
// image whole beside it; an empty set or a port that does not open fails
// that port alone.
void TestVrs5ctlBatch::backupEveryDevice()
{
    Devices devices(FDir.path());
    const QByteArray first = "{\"asudd\":" + kAsudd + "}";
    const QByteArray second = "{\"whmeter\":" + kZmt + "}";
    const QString a = devices.Add({"--serial", "BK1", "--config-text", QString::fromUtf8(first)});
    const QString b = devices.Add({"--serial", "BK2", "--config-text", QString::fromUtf8(second), "--config-bad-crc"});
    const QString c = devices.Add({"--serial", "BK3", "--config-text", ""});
    const QString missing = path("no-such-port");
    const CtlRun run = CtlRun::Start(QStringList{"backup"} + devices.PortArgs() + QStringList{"--port", missing}
                                     + kQuick);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = summaryLines(run.out);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], a + ": ok (S/N BK1)");
    QCOMPARE(lines[1], b + ": ok (S/N BK2)");
    QCOMPARE(lines[2], c + ": failed: В устройстве пустая конфигурация: сохранять нечего. (S/N BK3)");
    QVERIFY2(lines[3].startsWith(missing + ": failed: "), qPrintable(lines[3]));

    const QStringList ofA = BackupLines(run.err, a + ": ");
    QCOMPARE(ofA.size(), 1);
    QCOMPARE(QFileInfo(ofA.first()).absolutePath(), BackupFolder() + "/BK1");
    QCOMPARE(vrs::DecodeConfig(FileBytes(ofA.first()), vrs::kConfigKey), first);
    QStringList ofB = BackupLines(run.err, b + ": ");
    ofB.sort();
    QCOMPARE(ofB.size(), 2);
    QVERIFY2(ofB[0].endsWith(".bin") && ofB[1].endsWith(".vr5"), qPrintable(ofB.join(' ')));
    QCOMPARE(FileBytes(ofB[0]).mid(4, second.size()), second);
    QCOMPARE(vrs::DecodeConfig(FileBytes(ofB[1]), vrs::kConfigKey), second);
    QVERIFY2(run.err.contains(b + ": Образ конфигурации в устройстве повреждён"), qPrintable(run.err));
    QVERIFY(BackupLines(run.err, c + ": ").isEmpty());
    QVERIFY(!QFileInfo::exists(BackupFolder() + "/BK3"));
    // A backup only reads.
    QCOMPARE(storedText(devices.Dump(0)).toUtf8(), first);
}

// info over a device with a serial number, one without, and a port that
// does not open; as text lines and as JSON.
void TestVrs5ctlBatch::summary_data()
{
    QTest::addColumn<bool>("json");
    QTest::addRow("text") << false;
    QTest::addRow("json") << true;
}

void TestVrs5ctlBatch::summary()
{
    QFETCH(bool, json);
    Devices devices(FDir.path());
    const QString named = devices.Add({"--serial", "ВРС 7", "--packet-size", "2048"});
    const QString unnamed = devices.Add({"--serial", ""});
    const QString missing = path("no-such-port");
    QStringList args = QStringList{"info"} + devices.PortArgs() + QStringList{"--port", missing} + kQuick;
    if (json)
        args << "--json";
    const CtlRun run = CtlRun::Start(args);
    QCOMPARE(run.exitCode, 1);
    const QString refused = "Не удалось подключиться к порту «" + missing + "». Не удалось подключиться к "
                            "устройству: Ошибка подключения к no-such-port: ";
    if (!json) {
        const QStringList lines = summaryLines(run.out);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], named + ": ok (S/N ВРС 7, packet size 2048)");
        QCOMPARE(lines[1], unnamed + ": ok (packet size 1024)");
        QVERIFY2(lines[2].startsWith(missing + ": failed: " + refused), qPrintable(lines[2]));
        return;
    }
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(run.out, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(array.size(), 3);
    const QJsonObject first = array[0].toObject();
    QCOMPARE(first["port"].toString(), named);
    QCOMPARE(first["serial"].toString(), "ВРС 7");
    QCOMPARE(first["ok"], QJsonValue(true));
    QVERIFY(first["error"].isNull());
    QCOMPARE(first["packet_size"].toInt(), 2048);
    QVERIFY(array[1].toObject()["serial"].isNull());
    QCOMPARE(array[1].toObject()["ok"], QJsonValue(true));
    const QJsonObject third = array[2].toObject();
    QCOMPARE(third["port"].toString(), missing);
    QCOMPARE(third["ok"], QJsonValue(false));
    QVERIFY(third["serial"].isNull());
    QVERIFY2(third["error"].toString().startsWith(refused), qPrintable(third["error"].toString()));
    QVERIFY(!third.contains("packet_size"));
}

// --all-ports takes the ports the programmer offers: the registered devices,
// not a terminal nobody announced.
void TestVrs5ctlBatch::allPortsTakesTheProgrammersPorts()
{
    const CtlRun none = CtlRun::Start({"info", "--all-ports"});
    QCOMPARE(none.exitCode, 1);
    QVERIFY2(none.err.contains("Нет доступных COM-портов!"), qPrintable(none.err));

    Devices devices(FDir.path());
    const QString first = devices.Add({"--register", "--serial", "R1"});
    const QString second = devices.Add({"--register", "--serial", "R2"});
    devices.Add({"--serial", "U3"});
    const CtlRun run = CtlRun::Start(QStringList{"info", "--all-ports"} + kQuick);
    QCOMPARE(run.exitCode, 0);
    QStringList lines = summaryLines(run.out);
    lines.sort();
    QStringList expected{first + ": ok (S/N R1, packet size 1024)", second + ": ok (S/N R2, packet size 1024)"};
    expected.sort();
    QCOMPARE(lines, expected);
}

// On a terminal each port has a row below the status lines with its
// percentage; the rows are taken away at the end, leaving only the lines.
void TestVrs5ctlBatch::terminalShowsOneRowPerPort()
{
    put("rows.json", "{\"whmeter\":{\"en\":true,\"name\":\"" + QByteArray(6000, 'n')
                         + "\",\"id\":9,\"app_id\":4,\"psw\":\"\",\"psw_def\":false}}");
    Devices devices(FDir.path());
    const QStringList paced{"--baud", "10417", "--config-text", R"({"asudd":{"a":1}})"};
    const QString one = devices.Add(paced);
    const QString two = devices.Add(paced);
    PtyTerminal terminal;
    QVERIFY(terminal.IsOpen());
    QProcess ctl;
    QVERIFY(terminal.Start(ctl, QStringList{"write", "--yes"} + devices.PortArgs() + kQuick
                                    + QStringList{path("rows.json")}));
    QVERIFY(terminal.WaitForEnd(ctl, 60000));
    QCOMPARE(ctl.exitCode(), 0);
    const QByteArray bytes = terminal.Screen();

    const QString shown = QString::fromUtf8(bytes);
    for (const QString &port : {one, two}) {
        // A row starts a line, or follows the erasing of the rows it replaces.
        const QRegularExpression row("(?:\\n|\\x1b\\[J)" + QRegularExpression::escape(port)
                                     + " +\\d+% \\(\\d+/6\\d\\d\\d\\)");
        QVERIFY2(shown.count(row) >= 3, qPrintable(shown));
    }
    const QStringList screen = screenAfter(bytes);
    QVERIFY(screen.size() > 10);
    for (const QString &line : screen)
        QVERIFY2(line.startsWith(one + ": ") || line.startsWith(two + ": "), qPrintable(screen.join('\n')));
    QVERIFY(screen.contains(one + ": Отключено."));
    QVERIFY(screen.contains(two + ": Отключено."));
}

// Questions of several devices cannot be asked on one terminal, a port named
// twice would be opened twice, and a misspelt port stops the whole batch.
void TestVrs5ctlBatch::refusedBeforeAnyDeviceIsTouched_data()
{
    QTest::addColumn<QStringList>("args");   // PORT1 and PORT2 stand for the devices' ports
    QTest::addColumn<QString>("error");
    const QString answers = "needs --yes or --no";
    QTest::addRow("write without an answer") << QStringList{"write", "--port", "PORT1", "--port", "PORT2", "zmt.json"}
                                             << answers;
    QTest::addRow("flash without an answer") << QStringList{"flash", "--port", "PORT1", "--port", "PORT2", "x.vff"}
                                             << answers;
    QTest::addRow("write with --json alone") << QStringList{"write", "--json", "--port", "PORT1", "zmt.json"}
                                             << answers;
    QTest::addRow("same port twice") << QStringList{"info", "--port", "PORT1", "--port", "PORT1"} << "указан дважды";
    QTest::addRow("unknown port") << QStringList{"write", "--yes", "--port", "PORT1", "--port", "ttyNOSUCH", "zmt.json"}
                                  << "Порт «ttyNOSUCH» не найден";
    QTest::addRow("all ports and a port") << QStringList{"info", "--all-ports", "--port", "PORT1"}
                                          << "--all-ports and --port exclude each other";
    QTest::addRow("backup into one file") << QStringList{"backup", "--port", "PORT1", "--port", "PORT2", "-o", "set.vr5"}
                                          << "backup on several devices takes no -o";
    QTest::addRow("read takes one port") << QStringList{"read", "--type", "zmt", "--port", "PORT1", "--port", "PORT2"}
                                         << "--port given twice";
}

void TestVrs5ctlBatch::refusedBeforeAnyDeviceIsTouched()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    Devices devices(FDir.path());
    const QString one = devices.Add({});
    const QString two = devices.Add({});
    for (QString &arg : args) {
        if (arg == "PORT1" || arg == "PORT2")
            arg = arg == "PORT1" ? one : two;
        else if (arg.endsWith(".json") || arg.endsWith(".vff") || arg.endsWith(".vr5"))
            arg = path(arg);
    }
    const CtlRun run = CtlRun::Start(args);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    for (int i = 0; i < 2; ++i)
        QVERIFY(devices.Dump(i)["commands"].toArray().isEmpty());
}

QTEST_GUILESS_MAIN(TestVrs5ctlBatch)
#include "tst_vrs5ctl_batch.moc"
