/*
 * Runs the simulator program as a child QProcess and passes it the description, a fixed serial and
 * the demo configuration set as arguments. The first line the child prints is taken as its port.
 * Stop asks the child to end and kills it if it lingers. The static finders return the first
 * existing file from an ordered list of candidates.
 */
#include "app/demo_device.h"

#include "app/demo_config.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace vrs {

namespace {

// The limit applies to each wait on its own: first the start, then every wait for output, so a
// slow device may take longer in total.
constexpr int kStartTimeoutMs = 10000;

QString FirstExisting(const QStringList &candidates)
{
    // Empty candidates are passed over, as are paths that are not regular files; findExecutable
    // gives an empty one when nothing is on PATH. List order decides which file wins.
    for (const QString &path : candidates)
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    return QString();
}

} // namespace

TDemoDevice::TDemoDevice(QString devsimProgram)
    : FProgram(std::move(devsimProgram))
{
#ifdef Q_OS_LINUX
    // Runs in the child before it starts the device: it is told to end when
    // this program ends, however that happens.
    FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
}

TDemoDevice::~TDemoDevice()
{
    Stop();
}

bool TDemoDevice::Start(QString *error)
{
    if (FProgram.isEmpty()) {
        *error = QStringLiteral("Не найдена программа vrs5-devsim.");
        return false;
    }
    FProcess.start(FProgram, {QStringLiteral("--register"),
                                QStringLiteral("--description"), QString::fromUtf8(kDescription),
                                QStringLiteral("--serial"), QStringLiteral("DEMO0001"),
                                QStringLiteral("--config-text"),
                                QString::fromUtf8(DemoConfigurationSet())});
    // The first line is the port, written once the device is listed.
    if (!FProcess.waitForStarted(kStartTimeoutMs)) {
        *error = QStringLiteral("Не удалось запустить %1: %2").arg(FProgram, FProcess.errorString());
        return false;
    }
    // Waits until a whole line is buffered, the child has exited, or one wait times out without
    // output.
    while (!FProcess.canReadLine() && FProcess.state() == QProcess::Running
           && FProcess.waitForReadyRead(kStartTimeoutMs)) {
    }
    if (!FProcess.canReadLine()) {
        *error = QStringLiteral("Демо-устройство не запустилось (%1): %2")
                     .arg(FProgram, QString::fromLocal8Bit(FProcess.readAllStandardError()).trimmed());
        // The child may still be running though silent; Stop ends it, so a failed start leaves
        // nothing behind.
        Stop();
        return false;
    }
    // readLine keeps the line ending, and trimmed drops it along with any surrounding spaces.
    FPortPath = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    return true;
}

void TDemoDevice::Stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    // The device takes its port off the list when it is asked to end.
    FProcess.terminate();
    // The child gets three seconds to end after the request, then a kill and one more second to be
    // reaped.
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(1000);
    }
    FPortPath.clear();
}

QString TDemoDevice::FindDevsim()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vrs5-devsim");
    return FirstExisting({beside, QStringLiteral(VRS_BUILD_DEVSIM),
                          QStandardPaths::findExecutable(QStringLiteral("vrs5-devsim"))});
}

QString TDemoDevice::FindFirmwareImage()
{
    const QString installed = QCoreApplication::applicationDirPath()
                              + QStringLiteral("/../share/vrs5-configurator/demo/vrs5-demo.vff");
    return FirstExisting({installed, QStringLiteral(VRS_BUILD_DEMO_FIRMWARE)});
}

} // namespace vrs
