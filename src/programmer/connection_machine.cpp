#include "programmer/connection_machine.h"

namespace vrs {

namespace {

using S = ConnState;
using A = ConnAction;

constexpr ConnTransition Stay(S s) { return {A::Ignore, s}; }

// One row per state, one column per event, in the order of ConnEvent:
// Connect, Disconnect, Timer, LinkUp, LinkLost, SetUpDone, SetUpFailed,
// JobStart, JobEnd.
constexpr ConnTransition kTable[kConnStateCount][kConnEventCount] = {
    // Idle
    {{A::StartConnect, S::Opening}, Stay(S::Idle), Stay(S::Idle), Stay(S::Idle), Stay(S::Idle),
     Stay(S::Idle), Stay(S::Idle), Stay(S::Idle), Stay(S::Idle)},
    // Opening: a refusal is judged by the timer, not by the link's own report.
    {Stay(S::Opening), {A::CloseLink, S::Idle}, {A::JudgeAttempt, S::Listening},
     {A::QueueSetUp, S::SettingUp}, Stay(S::Opening), Stay(S::Opening), Stay(S::Opening),
     Stay(S::Opening), Stay(S::Opening)},
    // AttemptPause
    {Stay(S::AttemptPause), {A::CloseLink, S::Idle}, {A::NextAttempt, S::Opening},
     Stay(S::AttemptPause), Stay(S::AttemptPause), Stay(S::AttemptPause), Stay(S::AttemptPause),
     Stay(S::AttemptPause), Stay(S::AttemptPause)},
    // Listening
    {Stay(S::Listening), {A::CloseLink, S::Idle}, Stay(S::Listening), {A::QueueSetUp, S::SettingUp},
     {A::LoseLink, S::Idle}, Stay(S::Listening), Stay(S::Listening), Stay(S::Listening),
     Stay(S::Listening)},
    // SettingUp
    {Stay(S::SettingUp), {A::CloseLink, S::Idle}, Stay(S::SettingUp), Stay(S::SettingUp),
     {A::LoseLink, S::Idle}, {A::BecomeReady, S::Ready}, {A::AwaitLoader, S::LoaderDrop},
     Stay(S::SettingUp), Stay(S::SettingUp)},
    // LoaderDrop: the link is closed on the timer anyway, lost or not.
    {Stay(S::LoaderDrop), {A::CloseLink, S::Idle}, {A::DropForLoader, S::LoaderWait},
     Stay(S::LoaderDrop), Stay(S::LoaderDrop), Stay(S::LoaderDrop), Stay(S::LoaderDrop),
     Stay(S::LoaderDrop), Stay(S::LoaderDrop)},
    // LoaderWait
    {Stay(S::LoaderWait), {A::CloseLink, S::Idle}, {A::Reconnect, S::Opening}, Stay(S::LoaderWait),
     Stay(S::LoaderWait), Stay(S::LoaderWait), Stay(S::LoaderWait), Stay(S::LoaderWait),
     Stay(S::LoaderWait)},
    // Ready
    {Stay(S::Ready), {A::CloseLink, S::Idle}, Stay(S::Ready), Stay(S::Ready), {A::LoseLink, S::Idle},
     Stay(S::Ready), Stay(S::Ready), {A::BeginJob, S::Running}, Stay(S::Ready)},
    // Running
    {Stay(S::Running), {A::CloseLink, S::Idle}, {A::RunJobStep, S::Running}, Stay(S::Running),
     {A::LoseLink, S::Idle}, Stay(S::Running), Stay(S::Running), Stay(S::Running),
     {A::EndJob, S::Ready}},
};

} // namespace

ConnTransition ConnTable(ConnState state, ConnEvent event)
{
    return kTable[int(state)][int(event)];
}

const char *ConnStateName(ConnState state)
{
    static const char *const names[kConnStateCount] = {"Idle",       "Opening",    "AttemptPause",
                                                       "Listening",  "SettingUp",  "LoaderDrop",
                                                       "LoaderWait", "Ready",      "Running"};
    return names[int(state)];
}

const char *ConnEventName(ConnEvent event)
{
    static const char *const names[kConnEventCount] = {"Connect",   "Disconnect",  "Timer",
                                                       "LinkUp",    "LinkLost",    "SetUpDone",
                                                       "SetUpFailed", "JobStart",  "JobEnd"};
    return names[int(event)];
}

} // namespace vrs
