/*
 * Opens a pseudo-terminal pair, puts it in raw non-blocking mode and watches the master with a
 * socket notifier that emits Received for each chunk read. Write hands back partial counts instead
 * of blocking, so the caller keeps the rest and retries from its timer. UnreadByHost asks the
 * slave how many bytes wait in its input, that is what the device wrote and no host has read yet.
 * Open must succeed before Write or UnreadByHost report anything other than an error or 0.
 */
#include "pty_port.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vrs::devsim {

TPtyPort::TPtyPort(QObject *parent) : QObject(parent) {}

TPtyPort::~TPtyPort()
{
    delete FNotifier;
    if (FMaster >= 0)
        ::close(FMaster);
    if (FSlave >= 0)
        ::close(FSlave);
}

bool TPtyPort::Open(QString *error)
{
    // A second Open keeps the terminal already open and succeeds.
    if (FMaster >= 0)
        return true;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    termios tio {};
    // Raw mode passes bytes through unchanged: no echo, no line editing and no translation of line
    // ends, which would corrupt binary frames.
    if (::tcgetattr(master, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(master, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    // ptsname may return a static buffer, so the name is copied into FPath before anything else
    // can overwrite it.
    const char *name = ::ptsname(master);
    if (!name) {
        *error = QStringLiteral("ptsname: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(master);
        ::close(slave);
        return false;
    }
    // The members are set only once every step has succeeded, so a failed Open leaves the object
    // closed.
    FMaster = master;
    FSlave = slave;
    FPath = QString::fromLocal8Bit(name);
    FNotifier = new QSocketNotifier(qintptr(FMaster), QSocketNotifier::Read);
    connect(FNotifier, &QSocketNotifier::activated, this, &TPtyPort::OnReadable);
    return true;
}

qsizetype TPtyPort::Write(const char *data, qsizetype count)
{
    if (FMaster < 0)
        return -1;
    for (;;) {
        // One attempt only; the count written may be less than count and the caller keeps the
        // rest.
        const ssize_t n = ::write(FMaster, data, size_t(count));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

int TPtyPort::UnreadByHost() const
{
    int pending = 0;
    // A closed terminal or a failed query reads as nothing pending.
    if (FSlave < 0 || ::ioctl(FSlave, FIONREAD, &pending) != 0)
        return 0;
    return pending;
}

void TPtyPort::OnReadable()
{
    char buffer[4096];
    for (;;) {
        // The loop drains all that is readable in one activation, 4096 bytes at a time.
        const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
        if (n > 0) {
            emit Received(QByteArray(buffer, qsizetype(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: all read.  EIO cannot last while our own slave descriptor
        // is open; stop listening rather than spin if it ever does.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            FNotifier->setEnabled(false);
        return;
    }
}

} // namespace vrs::devsim
