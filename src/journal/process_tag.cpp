#include "journal/process_tag.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>

namespace vrs {

namespace {

QString BootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

// The process's start in clock ticks after boot: the 22nd field of its
// stat line, counted after the name, which may itself hold blanks and ")".
QString StartTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = file.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return QString();
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Fields after the name start with the 3rd (state).
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

bool PidAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

QString CurrentProcessTag()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return BootId() + u'/' + QString::number(pid) + u'/' + StartTicks(pid);
}

bool ProcessRunning(const QString &tag)
{
    const QStringList parts = tag.split(u'/');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || parts[0] != BootId())
        return false;
    // Without /proc (another system) the process id alone has to do.
    if (parts[2].isEmpty())
        return PidAlive(pid);
    return StartTicks(pid) == parts[2];
}

} // namespace vrs
