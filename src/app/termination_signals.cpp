#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vrs {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// [0] written by the handler, [1] read by the event loop.
int gSocket[2] = {-1, -1};

void OnSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSocket[0], &number, 1);
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *parent) : QObject(parent)
{
    if (gSocket[0] >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSocket) != 0)
        return;
    // A burst of signals must never block the handler.
    ::fcntl(gSocket[0], F_SETFL, ::fcntl(gSocket[0], F_GETFL) | O_NONBLOCK);
    FNotifier = new QSocketNotifier(gSocket[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::OnReadable);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        struct sigaction previous = {};
        ::sigaction(kSignals[i], nullptr, &previous);
        if (kSignals[i] != SIGTERM && previous.sa_handler == SIG_IGN)
            continue;
        FHandled[i] = ::sigaction(kSignals[i], &action, &FPrevious[i]) == 0;
    }
}

TTerminationSignals::~TTerminationSignals()
{
    if (!FNotifier)
        return;
    for (int i = 0; i < 3; ++i)
        if (FHandled[i])
            ::sigaction(kSignals[i], &FPrevious[i], nullptr);
    delete FNotifier;
    FNotifier = nullptr;
    ::close(gSocket[0]);
    ::close(gSocket[1]);
    gSocket[0] = gSocket[1] = -1;
}

void TTerminationSignals::OnReadable()
{
    char number = 0;
    if (::read(gSocket[1], &number, 1) != 1)
        return;
    if (FSignal != 0)
        return;
    FSignal = number;
    emit Received(FSignal);
}

} // namespace vrs
