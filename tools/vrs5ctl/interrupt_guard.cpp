/*
 * Routes SIGINT and SIGTERM into the Qt event loop through a pipe. The signal handler writes one
 * byte to the pipe. A QSocketNotifier on the read end empties the pipe and calls the guard's
 * handler. The pipe is created once per process and reused by later guards.
 */
#include "interrupt_guard.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vrs::ctl {

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_signalled = 0;

extern "C" void OnSignal(int signo)
{
    // A second signal before the first is handled restores the default action and re-raises it, so
    // the process ends.
    if (g_signalled) {
        std::signal(signo, SIG_DFL);
        std::raise(signo);
        return;
    }
    g_signalled = 1;
    const char byte = char(signo);
    // Only write() is used here because the handler may interrupt any code.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

void Install(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

TInterruptGuard::TInterruptGuard(std::function<void()> handler)
    : FHandler(std::move(handler))
{
    // If the pipe cannot be created, the guard stays unarmed and the signals keep their default
    // action.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The flag is cleared so that each new guard handles its first signal gently.
    g_signalled = 0;
    FNotifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte;
        // The pipe is nonblocking, so the loop ends once it is empty rather than hanging.
        while (::read(g_pipe[0], &byte, 1) > 0) {
        }
        if (FHandler)
            FHandler();
    });
    Install(OnSignal);
    FArmed = true;
}

TInterruptGuard::~TInterruptGuard()
{
    // Only an armed guard changes the handlers back.
    if (FArmed)
        Install(SIG_DFL);
}

} // namespace vrs::ctl
