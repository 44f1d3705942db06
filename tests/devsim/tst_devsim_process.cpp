// The vrs5-devsim program: its first output line, the port registry entry,
// the dump on request and at the end, and its command-line errors.

#include "devsim/port_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestDevsimProcess : public QObject {
    Q_OBJECT
private slots:
    void registersDumpsAndCleansUp_data();
    void registersDumpsAndCleansUp();
    void commandLine_data();
    void commandLine();
};

void TestDevsimProcess::registersDumpsAndCleansUp_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addRow("SIGTERM") << int(SIGTERM);
    QTest::addRow("SIGINT") << int(SIGINT);
}

void TestDevsimProcess::registersDumpsAndCleansUp()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    const QString dump = dir.filePath("device.json");

    QProcess device;
    // The line break in the description is expected as a space in the registry entry below.
    device.start(DEVSIM_EXE, {"--register", "--serial", "PLM 7", "--description", "Демо\nустройство",
                              "--config-text", R"({"asudd":{}})", "--dump", dump});
    QVERIFY(device.waitForStarted());
    QVERIFY(device.waitForReadyRead(5000));
    // The program's first output line is the pseudo-terminal path.
    const QString path = QString::fromLocal8Bit(device.readLine()).trimmed();
    QVERIFY2(path.startsWith("/dev/pts/"), qPrintable(path));
    QVERIFY(QFile::exists(path));

    // The registry entry is named after the process id.
    const QString entry = vrs::devsim::TPortRegistryEntry::Folder()
                          + QStringLiteral("/%1.port").arg(device.processId());
    QFile registry(entry);
    QVERIFY2(registry.open(QIODevice::ReadOnly), qPrintable(entry));
    QCOMPARE(registry.readAll(), "path=" + path.toUtf8()
                                     + "\nvid=28E9\npid=018A\ndescription=Демо устройство\n"
                                       "serial=PLM 7\n");
    registry.close();

    ::kill(pid_t(device.processId()), SIGUSR1);
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(dump); }, 5000));
    // Removing the dump written on SIGUSR1 makes the file found after exit the one written at the
    // end.
    QFile::remove(dump);

    ::kill(pid_t(device.processId()), signalNumber);
    QVERIFY(device.waitForFinished(5000));
    // Either signal must end the program normally with code 0 and remove its registry entry.
    QCOMPARE(device.exitStatus(), QProcess::NormalExit);
    QCOMPARE(device.exitCode(), 0);
    QVERIFY(!QFile::exists(entry));

    QFile out(dump);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(out.readAll()).object();
    QCOMPARE(state["serial"].toString(), "PLM 7");
    QCOMPARE(state["config"].toObject()["text"].toString(), R"({"asudd":{}})");
}

void TestDevsimProcess::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");   // in stdout for 0, else in stderr

    QTest::addRow("help lists every option")
        << QStringList{"--help"} << 0
        << "--serial --packet-size --no-packet-size --config-json --config-text "
           "--config-bad-crc --erased --ready-interval --baud --answer-delay --drop-every "
           "--drop --junk --split --split-pause --silent-after --answer-repeats --dump "
           "--register --description --verbose";
    QTest::addRow("unknown option") << QStringList{"--frobnicate"} << 1 << "frobnicate";
    QTest::addRow("bad number") << QStringList{"--baud", "fast"} << 1 << "--baud";
}

void TestDevsimProcess::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    QProcess device;
    // No argument set here starts a device, so each case must exit by itself within five seconds.
    device.start(DEVSIM_EXE, arguments);
    QVERIFY(device.waitForFinished(5000));
    QCOMPARE(device.exitCode(), exitCode);
    const QString output = QString::fromLocal8Bit(exitCode == 0 ? device.readAllStandardOutput()
                                                                : device.readAllStandardError());
    // Each space-separated word must appear somewhere in the output, so help is checked for every
    // option without regard to order.
    for (const QString &word : expected.split(' '))
        QVERIFY2(output.contains(word), qPrintable(word));
}

QTEST_GUILESS_MAIN(TestDevsimProcess)
#include "tst_devsim_process.moc"
