#include "programmer/connection_machine.h"

#include <array>
#include <cstddef>

namespace vrs {

namespace {

using S = TConnState;
using E = TConnEvent;
using A = TConnAction;

using Table = std::array<std::array<TConnTransition, kConnEventCount>, kConnStateCount>;

// Every pair not named below leaves the state as it is and does nothing.
Table MakeTable()
{
    Table t;
    for (int s = 0; s < kConnStateCount; ++s)
        for (int e = 0; e < kConnEventCount; ++e)
            t[std::size_t(s)][std::size_t(e)] = {A::Ignore, S(s)};
    const auto on = [&t](S state, E event, A action, S next) { t[std::size_t(state)][std::size_t(event)] = {action, next}; };

    // The user can end whatever the connection is doing: a silent port, a
    // set-up that hangs, a device that never enters its loader, a job.
    for (S s : {S::Opening, S::AttemptPause, S::Listening, S::SettingUp, S::LoaderDrop, S::LoaderWait, S::Ready,
                S::Running, S::Paused})
        on(s, E::Disconnect, A::CloseLink, S::Idle);

    // Where the session closes the link itself, its going is announced as
    // ours; anywhere else it is a loss (a port error, the watchdog).
    for (S s : {S::Idle, S::Opening, S::AttemptPause, S::LoaderWait}) {
        on(s, E::LinkClosing, A::AnnounceClosing, s);
        on(s, E::LinkDown, A::AnnounceClosed, s);
    }
    for (S s : {S::Listening, S::SettingUp, S::Ready, S::Running, S::Paused}) {
        on(s, E::LinkClosing, A::AnnounceReconnecting, s);
        on(s, E::LinkDown, A::LoseLink, S::Idle);
    }
    // The link is closed on the timer anyway, lost or not.
    on(S::LoaderDrop, E::LinkClosing, A::AnnounceReconnecting, S::LoaderDrop);

    on(S::Idle, E::Connect, A::StartConnect, S::Opening);

    // Bytes already waiting on the port arrive before the attempt is judged.
    on(S::Opening, E::Timer, A::JudgeAttempt, S::Opening);
    on(S::Opening, E::AttemptOpen, A::Listen, S::Listening);
    on(S::Opening, E::AttemptRefused, A::PauseAttempt, S::AttemptPause);
    on(S::Opening, E::AttemptsUsedUp, A::GiveUp, S::Idle);
    on(S::Opening, E::LinkUp, A::QueueSetUp, S::SettingUp);

    on(S::AttemptPause, E::Timer, A::NextAttempt, S::Opening);

    on(S::Listening, E::LinkUp, A::QueueSetUp, S::SettingUp);

    on(S::SettingUp, E::SetUpDone, A::BecomeReady, S::Ready);
    on(S::SettingUp, E::SetUpFailed, A::AwaitLoader, S::LoaderDrop);

    // Not from inside the packet size task's callback.
    on(S::LoaderDrop, E::Timer, A::DropForLoader, S::LoaderWait);
    on(S::LoaderWait, E::Timer, A::Reconnect, S::Opening);

    on(S::Ready, E::JobStart, A::BeginJob, S::Running);

    on(S::Running, E::JobPause, A::PauseJob, S::Paused);
    on(S::Running, E::Cancel, A::CancelJob, S::Running);
    on(S::Running, E::JobEnd, A::EndJob, S::Ready);

    // Questions and checks after a task run from the job timer, never from
    // inside the task's callback; a cancel takes the waiting step with it.
    on(S::Paused, E::Timer, A::RunJobStep, S::Running);
    on(S::Paused, E::Cancel, A::DropStep, S::Running);
    on(S::Paused, E::JobEnd, A::EndJob, S::Ready);
    return t;
}

} // namespace

TConnTransition ConnTable(TConnState state, TConnEvent event)
{
    static const Table table = MakeTable();
    return table[std::size_t(state)][std::size_t(event)];
}

const char *ConnStateName(TConnState state)
{
    static const char *const names[kConnStateCount] = {"Idle",      "Opening",    "AttemptPause", "Listening",
                                                       "SettingUp", "LoaderDrop", "LoaderWait",   "Ready",
                                                       "Running",   "Paused"};
    return names[int(state)];
}

const char *ConnEventName(TConnEvent event)
{
    static const char *const names[kConnEventCount] = {
        "Connect",     "Disconnect", "Timer",     "AttemptOpen", "AttemptRefused",
        "AttemptsUsedUp", "LinkUp",  "LinkClosing", "LinkDown",  "SetUpDone",
        "SetUpFailed", "JobStart",   "JobPause",  "Cancel",      "JobEnd"};
    return names[int(event)];
}

} // namespace vrs
