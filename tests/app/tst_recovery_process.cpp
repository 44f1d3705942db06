// The program as a process of its own: killed outright, or told to end by
// a signal, it leaves unsaved work and settings for the next start.
#include "config/config_file.h"
#include "devices/device_factory.h"
#include "recovery/recovery_store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace vrs;

namespace {

constexpr int kStartMs = 60000;

// One start of the program with a scripted user, in a home of its own.
class TProgram {
public:
    TProgram(const QString &home, const QStringList &steps, const QStringList &files = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProcess.setProcessEnvironment(env);
        // As from a terminal: whatever the test runner ignores, the program
        // gets its signals the ordinary way.
        FProcess.setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
        });
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(QStringLiteral(SCRIPTED_CONFIGURATOR_PATH),
                       steps + QStringList{QStringLiteral("--")} + files);
    }
    ~TProgram()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }

    QProcess &Process() { return FProcess; }

    // Waits for the scripted steps to end; the lines printed on the way.
    bool WaitDone(QStringList *lines)
    {
        QDeadlineTimer deadline(kStartMs);
        while (!deadline.hasExpired()) {
            while (FProcess.canReadLine()) {
                const QString line = QString::fromUtf8(FProcess.readLine()).chopped(1);
                if (line == QStringLiteral("done"))
                    return true;
                *lines << line;
            }
            if (FProcess.state() == QProcess::NotRunning)
                return false;
            FProcess.waitForReadyRead(100);
        }
        return false;
    }

    // Sends the signal; the exit code once the program has ended by itself.
    int EndWith(int signal)
    {
        ::kill(pid_t(FProcess.processId()), signal);
        if (!FProcess.waitForFinished(kStartMs) || FProcess.exitStatus() != QProcess::NormalExit)
            return -1;
        return FProcess.exitCode();
    }

    void Kill()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }

private:
    QProcess FProcess;
};

QStringList Documents(const QStringList &lines)
{
    QStringList docs;
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("DOC\t")))
            docs << line;
    return docs;
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRecoveryProcess : public QObject {
    Q_OBJECT

private slots:
    void init();
    void killedRunOfferedAtNextStart_data();
    void killedRunOfferedAtNextStart();
    void cleanRunLeavesNothing();
    void signalsEndInOrder_data();
    void signalsEndInOrder();

private:
    QString ProgramFolder(const char *base) const
    {
        return FHome->path() + QLatin1Char('/') + QLatin1String(base)
               + QStringLiteral("/Veltrona Ltd/vrs5-configurator");
    }
    QString RecoveryFolder() const { return ProgramFolder("data") + QStringLiteral("/recovery"); }
    QStringList Copies() const
    {
        return QDir(RecoveryFolder()).entryList({QStringLiteral("*.recovery")}, QDir::Files);
    }
    // The number of copies a program starting now would be offered.
    int Offered() const
    {
        TRecoveryStore store(RecoveryFolder());
        QString error;
        return store.Open(&error) ? int(store.ClaimLeftovers().size()) : -1;
    }

    std::unique_ptr<QTemporaryDir> FHome;
};

void TestRecoveryProcess::init()
{
    FHome = std::make_unique<QTemporaryDir>();
    QVERIFY(FHome->isValid());
}

void TestRecoveryProcess::killedRunOfferedAtNextStart_data()
{
    QTest::addColumn<QString>("button");
    QTest::addRow("Восстановить") << "btnRestore";
    QTest::addRow("Позже") << "btnLater";
    QTest::addRow("Удалить") << "btnDelete";
}

void TestRecoveryProcess::killedRunOfferedAtNextStart()
{
    QFETCH(QString, button);
    {
        TProgram first(FHome->path(), {QStringLiteral("new-zmt"), QStringLiteral("type:Edited"),
                                       QStringLiteral("done")});
        QStringList lines;
        QVERIFY2(first.WaitDone(&lines), qPrintable(first.Process().readAllStandardError()));
        QTRY_COMPARE_WITH_TIMEOUT(Copies().size(), 1, 20000);
        // Its copy is its own while it runs: another program leaves it alone.
        QCOMPARE(Offered(), 0);
        first.Kill();
    }
    const QString copy = Copies().first();
    QCOMPARE(Offered(), 1);

    TProgram second(FHome->path(), {QStringLiteral("report"), QStringLiteral("answer:") + button,
                                    QStringLiteral("report"), QStringLiteral("done")});
    QStringList lines;
    QVERIFY2(second.WaitDone(&lines), qPrintable(second.Process().readAllStandardError()));
    QVERIFY2(lines.first().startsWith(QStringLiteral("MODAL\t")), qPrintable(lines.join('\n')));
    QVERIFY2(lines.first().contains(QStringLiteral("Контроллер электросчетчиков (без файла) — изменён")),
             qPrintable(lines.first()));
    const QStringList docs = Documents(lines);
    const QString secondRun = QString::number(second.Process().processId()) + QLatin1Char('_');
    if (button == QStringLiteral("btnRestore")) {
        QCOMPARE(docs.size(), 1);
        const QStringList fields = docs.first().split(QLatin1Char('\t'));
        QCOMPARE(fields.at(1), QString::number(dtZMT));
        QCOMPARE(fields.at(2), QStringLiteral("1"));   // modified
        QCOMPARE(fields.at(3), QString());              // no file
        QVERIFY2(fields.at(4).contains(QStringLiteral("\"name\":\"Edited")), qPrintable(fields.at(4)));
        // The copy went on with the document that now runs.
        QCOMPARE(Copies().size(), 1);
        QVERIFY(Copies().first().startsWith(secondRun));
    } else if (button == QStringLiteral("btnLater")) {
        QVERIFY(docs.isEmpty());
        QCOMPARE(Copies(), QStringList({copy}));
    } else {
        QVERIFY(docs.isEmpty());
        QVERIFY(Copies().isEmpty());
    }
    QCOMPARE(second.EndWith(SIGTERM), 128 + SIGTERM);
    // "Позже" and a restored document still unsaved: the next start offers
    // the copy again.
    QCOMPARE(Offered(), button == QStringLiteral("btnDelete") ? 0 : 1);
}

// Edited, then quit with "Не сохранять": nothing at all is left.
void TestRecoveryProcess::cleanRunLeavesNothing()
{
    TProgram program(FHome->path(), {QStringLiteral("new-zmt"), QStringLiteral("type:Gone"),
                                     QStringLiteral("sleep:4000"), QStringLiteral("close"),
                                     QStringLiteral("answer:btnDiscard")});
    QTRY_COMPARE_WITH_TIMEOUT(Copies().size(), 1, 20000);
    QVERIFY(program.Process().waitForFinished(kStartMs));
    QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process().exitCode(), 0);
    QCOMPARE(QDir(RecoveryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestRecoveryProcess::signalsEndInOrder_data()
{
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGTERM") << int(SIGTERM);
    QTest::addRow("SIGINT") << int(SIGINT);
    QTest::addRow("SIGHUP") << int(SIGHUP);
}

// Told to end, with a modified document open: no question holds it up, the
// document is kept at once, the settings and the recent list are on disk.
void TestRecoveryProcess::signalsEndInOrder()
{
    QFETCH(int, signal);
    const QString settingsFolder = ProgramFolder("config");
    QVERIFY(QDir().mkpath(settingsFolder));
    const QString settingsFile = settingsFolder + QStringLiteral("/vrs5-configurator.xml");
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                   "<Root ComIntervalDelay=\"2345\" ComConnectTryCount=\"9\"/>\r\n");
    settings.close();
    const QString opened = FHome->filePath(QStringLiteral("site.vr5"));
    QVERIFY(WriteConfigFile(opened, CreateDeviceModel(dtZMT, TSiteDefaults())->BuildJSON(), nullptr));

    TProgram program(FHome->path(), {QStringLiteral("new-zmt"), QStringLiteral("type:Unsaved"),
                                     QStringLiteral("done")},
                     {opened});
    QStringList lines;
    QVERIFY2(program.WaitDone(&lines), qPrintable(program.Process().readAllStandardError()));
    QCOMPARE(program.EndWith(signal), 128 + signal);

    // Only the modified document; the file opened unchanged needs no copy.
    QCOMPARE(Copies().size(), 1);
    TRecoveryRecord record;
    QString problem;
    QVERIFY2(DecodeRecoveryFile(ReadBytes(RecoveryFolder() + QLatin1Char('/') + Copies().first()),
                                &record, &problem),
             qPrintable(problem));
    QCOMPARE(record.Root.find(QStringLiteral("whmeter"))->find(QStringLiteral("name"))->string().left(7),
             QStringLiteral("Unsaved"));
    QCOMPARE(Offered(), 1);

    const QByteArray xml = ReadBytes(settingsFile);
    QVERIFY2(xml.contains("ComIntervalDelay=\"2345\" ComConnectTryCount=\"9\""), xml.constData());
    QVERIFY2(xml.contains("<File>" + QDir::cleanPath(opened).toUtf8() + "</File>"), xml.constData());
    QVERIFY(ReadBytes(settingsFolder + QStringLiteral("/ViewSchema.xml")).contains("<TfmMain>"));
}

QTEST_GUILESS_MAIN(TestRecoveryProcess)
#include "tst_recovery_process.moc"
