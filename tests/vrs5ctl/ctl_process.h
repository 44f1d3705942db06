#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One finished run of vrs5ctl.  Standard input is a pipe that is closed at
// once, so the tool never has a terminal to ask on.
struct CtlRun {
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QString err;

    static CtlRun Start(const QStringList &args, const QByteArray &input = QByteArray(), int timeoutMs = 60000,
                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        CtlRun run;
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VRS5CTL_PATH), args);
        if (!p.waitForStarted())
            return run;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(timeoutMs))
            p.kill(), p.waitForFinished();
        run.crashed = p.exitStatus() != QProcess::NormalExit;
        run.exitCode = p.exitCode();
        run.out = p.readAllStandardOutput();
        run.err = QString::fromUtf8(p.readAllStandardError());
        return run;
    }
};

// A simulated device as its own process.  Dump() stops it and reads what
// it held at the end.
class SimProcess {
public:
    explicit SimProcess(const QStringList &options, const QString &dumpFile = QString())
        : FDump(dumpFile)
    {
        QStringList args = options;
        if (!FDump.isEmpty())
            args << QStringLiteral("--dump") << FDump;
        FProcess.start(QStringLiteral(DEVSIM_PATH), args);
        if (FProcess.waitForStarted() && FProcess.waitForReadyRead(5000))
            FPath = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }
    ~SimProcess()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
    }

    QString Path() const { return FPath; }

    QJsonObject Dump()
    {
        FProcess.terminate();
        FProcess.waitForFinished(5000);
        QFile file(FDump);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    QProcess FProcess;
    QString FPath;
    QString FDump;
};
