/*
 * Collects the serial ports to offer: those the operating system lists through QSerialPortInfo,
 * and ports that simulated devices announce as small key=value files in a runtime folder.
 * DiscoverPorts merges the two, leaving out a simulated port whose canonical path a system port
 * already has, and RefreshPortList passes the result to BuildPortList. The remembered port name is
 * a function-local static, read and written only through RememberedPortName and
 * SetRememberedPortName. It is shared by every caller in the process and is lost when the process
 * exits.
 */
#include "programmer/port_discovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>

#ifndef Q_OS_WIN
#include <sys/types.h>
#include <signal.h>
#endif

namespace vrs {

namespace {

QString &RememberedPortStore()
{
    // Created on the first call and kept until the process exits.
    static QString name;
    return name;
}

std::optional<quint16> ParseHexId(const QByteArray &text)
{
    // An optional 0x prefix is dropped, so both " 0x1a2b " and "1A2B" give 0x1A2B.
    QByteArray digits = text.trimmed();
    if (digits.startsWith("0x") || digits.startsWith("0X"))
        digits.remove(0, 2);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // Empty or non-hex text fails toUInt, and values above 0xFFFF do not fit a USB id.
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

// A registry file left behind by a simulator that died: its pty path may
// already belong to somebody else's terminal.
bool ProcessIsGone(const QString &fileBaseName)
{
#ifdef Q_OS_WIN
    // On Windows no announcement is treated as stale.
    Q_UNUSED(fileBaseName);
    return false;
#else
    bool ok = false;
    const qint64 pid = fileBaseName.toLongLong(&ok);
    // A name that is not a positive number counts as still running, so its file is still read.
    if (!ok || pid <= 0)
        return false;
    // Signal 0 sends nothing and only checks the process; just ESRCH counts as gone, so EPERM
    // means a live process of another user.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#endif
}

} // namespace

QString SimulatedPortRegistryDir()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Empty when Qt reports no runtime location; ReadSimulatedPorts then returns nothing.
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/vrs5-devsim");
}

std::optional<TPortRecord> ParseSimulatedPort(const QByteArray &text)
{
    TPortRecord port;
    std::optional<quint16> vid;
    std::optional<quint16> pid;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        // A line with no '=' or with an empty key rejects the whole announcement, not just that
        // line.
        if (eq <= 0)
            return std::nullopt;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        // When a key repeats, the last line wins; an unreadable vid or pid clears the value and so
        // rejects the file.
        if (key == "path")
            port.path = QString::fromUtf8(value);
        else if (key == "vid")
            vid = ParseHexId(value);
        else if (key == "pid")
            pid = ParseHexId(value);
        else if (key == "description")
            port.description = QString::fromUtf8(value);
        else if (key == "serial")
            port.serialNumber = QString::fromUtf8(value);
        // Other keys are for newer simulators.
    }
    if (port.path.isEmpty() || !vid || !pid)
        return std::nullopt;
    port.name = port.path;
    port.simulated = true;
    // Simulated ports always carry ids, so the VRS filter in BuildPortList can keep them.
    port.hasUsbIds = true;
    port.vendorId = *vid;
    port.productId = *pid;
    return port;
}

std::vector<TPortRecord> ReadSimulatedPorts(const QString &dir)
{
    std::vector<TPortRecord> ports;
    // An empty QDir is the working folder, which announces nothing.
    if (dir.isEmpty())
        return ports;
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("*.port")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        if (ProcessIsGone(info.completeBaseName()))
            continue;
        QFile file(info.filePath());
        // A simulator's file is a few lines; anything large is not one.
        if (info.size() > 4096 || !file.open(QIODevice::ReadOnly))
            continue;
        std::optional<TPortRecord> port = ParseSimulatedPort(file.readAll());
        // An announcement whose device path no longer exists is dropped.
        if (port && QFileInfo::exists(port->path))
            ports.push_back(std::move(*port));
    }
    return ports;
}

std::vector<TPortRecord> SystemPorts()
{
    std::vector<TPortRecord> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        TPortRecord port;
        port.name = info.portName();
        port.path = info.systemLocation();
        // Ids count only when both are present; without them the VRS filter leaves the port out.
        port.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        port.vendorId = info.vendorIdentifier();
        port.productId = info.productIdentifier();
        port.description = info.description();
        port.serialNumber = info.serialNumber();
        ports.push_back(std::move(port));
    }
    return ports;
}

std::vector<TPortRecord> DiscoverPorts()
{
    std::vector<TPortRecord> ports = SystemPorts();
    for (TPortRecord &simulated : ReadSimulatedPorts()) {
        // canonicalFilePath resolves symbolic links, so a simulated path that links to a listed
        // system device counts once.
        const QString location = QFileInfo(simulated.path).canonicalFilePath();
        const bool known = std::any_of(ports.begin(), ports.end(), [&](const TPortRecord &p) {
            return QFileInfo(p.path).canonicalFilePath() == location;
        });
        if (!known)
            ports.push_back(std::move(simulated));
    }
    return ports;
}

TPortList RefreshPortList(bool showAll, const QString &remembered)
{
    return BuildPortList(DiscoverPorts(), showAll, remembered);
}

TPortList RefreshPortList(bool showAll)
{
    TPortList list = RefreshPortList(showAll, RememberedPortName());
    // The selected name is stored back, so the next refresh selects the same port, or the first
    // one found.
    SetRememberedPortName(list.remembered);
    return list;
}

QString RememberedPortName()
{
    return RememberedPortStore();
}

void SetRememberedPortName(const QString &name)
{
    RememberedPortStore() = name;
}

} // namespace vrs
