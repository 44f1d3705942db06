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

constexpr int kStartTimeoutMs = 10000;

QString FirstExisting(const QStringList &candidates)
{
    for (const QString &path : candidates)
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    return QString();
}

} // namespace

DemoDevice::DemoDevice(QString devsimProgram)
    : m_program(std::move(devsimProgram))
{
#ifdef Q_OS_LINUX
    // Runs in the child before it starts the device: it is told to end when
    // this program ends, however that happens.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
}

DemoDevice::~DemoDevice()
{
    Stop();
}

bool DemoDevice::Start(QString *error)
{
    if (m_program.isEmpty()) {
        *error = QStringLiteral("Не найдена программа vrs5-devsim.");
        return false;
    }
    m_process.start(m_program, {QStringLiteral("--register"),
                                QStringLiteral("--description"), QString::fromUtf8(kDescription),
                                QStringLiteral("--serial"), QStringLiteral("DEMO0001"),
                                QStringLiteral("--config-text"),
                                QString::fromUtf8(DemoConfigurationSet())});
    // The first line is the port, written once the device is listed.
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        *error = QStringLiteral("Не удалось запустить %1: %2").arg(m_program, m_process.errorString());
        return false;
    }
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running
           && m_process.waitForReadyRead(kStartTimeoutMs)) {
    }
    if (!m_process.canReadLine()) {
        *error = QStringLiteral("Демо-устройство не запустилось (%1): %2")
                     .arg(m_program, QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed());
        Stop();
        return false;
    }
    m_portPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return true;
}

void DemoDevice::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The device takes its port off the list when it is asked to end.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    m_portPath.clear();
}

QString DemoDevice::FindDevsim()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vrs5-devsim");
    return FirstExisting({beside, QStringLiteral(VRS_BUILD_DEVSIM),
                          QStandardPaths::findExecutable(QStringLiteral("vrs5-devsim"))});
}

QString DemoDevice::FindFirmwareImage()
{
    const QString installed = QCoreApplication::applicationDirPath()
                              + QStringLiteral("/../share/vrs5-configurator/demo/vrs5-demo.vff");
    return FirstExisting({installed, QStringLiteral(VRS_BUILD_DEMO_FIRMWARE)});
}

} // namespace vrs
