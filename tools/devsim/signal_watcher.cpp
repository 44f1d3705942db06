/*
 * Turns SIGTERM, SIGINT and SIGUSR1 into Qt signals through a pipe: the handler only writes the
 * signal number as one byte, and a socket notifier on the read end lets OnPipe emit DumpRequested
 * or TerminateRequested from the event loop. The pipe is file-scope state, since a handler cannot
 * reach an object.
 */
#include "signal_watcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vrs::devsim {

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int number)
{
    // write may change errno under the interrupted code, so it is put back.
    const int saved = errno;
    const char byte = char(number);
    // The pipe is non-blocking: when it is full the byte is lost instead of the handler blocking.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TSignalWatcher::TSignalWatcher(QObject *parent) : QObject(parent) {}

TSignalWatcher::~TSignalWatcher()
{
    // Install never ran or failed, so there is nothing to undo.
    if (!FNotifier)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    // Default actions come back before the pipe is closed, so no handler writes to a closed
    // descriptor.
    for (int number : {SIGTERM, SIGINT, SIGUSR1})
        ::sigaction(number, &action, nullptr);
    delete FNotifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TSignalWatcher::Install(QString *error)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    FNotifier = new QSocketNotifier(qintptr(g_pipe[0]), QSocketNotifier::Read);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSignalWatcher::OnPipe);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes calls interrupted by these signals resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGUSR1})
        ::sigaction(number, &action, nullptr);
    return true;
}

void TSignalWatcher::OnPipe()
{
    char bytes[16];
    ssize_t n;
    // Several signals may be waiting; all are read until the non-blocking read fails.
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == SIGUSR1)
                emit DumpRequested();
            else
                emit TerminateRequested(bytes[i]);
        }
    }
}

} // namespace vrs::devsim
