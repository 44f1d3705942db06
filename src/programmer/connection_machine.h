#pragma once

#include <cstdint>

namespace vrs {

// The life of a programmer connection as one table of states and events.
// The session owns a single state timer: entering a state starts it when the
// state has a timed step, leaving any state stops it, so a time-out always
// belongs to the state the connection is in and one from a state left
// behind can never act.
//
// Every outcome is an event of its own: an action that has to find
// something out (whether the attempt opened the port) tells it as an event,
// and the table alone says where that event leads.
enum class TConnState : uint8_t {
    Idle,          // no link; Connect may start
    Opening,       // an attempt has been made; its outcome is judged next
    AttemptPause,  // the port refused; the next attempt follows a pause
    Listening,     // the port is open, the device has not spoken yet
    SettingUp,     // serial number and packet size are being asked for
    LoaderDrop,    // no packet size: the link is dropped for the loader
    LoaderWait,    // the user switches the device to its loader
    Ready,         // set up, waiting for a job
    Running,       // a job is under way
    Paused,        // the job's next step waits for the job timer
};
constexpr int kConnStateCount = int(TConnState::Paused) + 1;

enum class TConnEvent : uint8_t {
    Connect,         // the Connect button
    Disconnect,      // the Disconnect button (also closing the window)
    Timer,           // the state timer
    AttemptOpen,     // the attempt judged: the port is open
    AttemptRefused,  // the attempt judged: refused, attempts are left
    AttemptsUsedUp,  // the attempt judged: refused, it was the last one
    LinkUp,          // the device's first bytes
    LinkClosing,     // the link is being closed, by us or by a port error
    LinkDown,        // the link is closed
    SetUpDone,       // the packet size answer, or at once where none is asked for
    SetUpFailed,     // no packet size answer
    JobStart,        // the command button
    JobPause,        // the job's next step is to run from the job timer
    Cancel,          // the Cancel button
    JobEnd,          // the job reported its end
};
constexpr int kConnEventCount = int(TConnEvent::JobEnd) + 1;

// What the session does on an event.  Each action ends in the state the
// table names next to it; the comment gives that state where it is always
// the same.
enum class TConnAction : uint8_t {
    Ignore,                // nothing at all
    StartConnect,          // close what is open, first attempt -> Opening
    JudgeAttempt,          // tell the attempt's outcome as an event (stays)
    Listen,                // -> Listening
    PauseAttempt,          // -> AttemptPause
    GiveUp,                // ConnectFailed -> Idle
    NextAttempt,           // -> Opening
    QueueSetUp,            // serial number, then packet size or SetUpDone -> SettingUp
    BecomeReady,           // -> Ready
    AwaitLoader,           // LoaderRetryStarted -> LoaderDrop
    DropForLoader,         // close the link for the loader -> LoaderWait
    Reconnect,             // "Enable writting", StartConnect -> Opening
    AnnounceClosing,       // our own disconnection: "Отключение...", serial number cleared
    AnnounceReconnecting,  // a disconnection we did not ask for: "Переподключение..."
    AnnounceClosed,        // our own disconnection is complete: "Отключено."
    CloseLink,             // the user's disconnection; a job under way ends -> Idle
    LoseLink,              // a job under way fails, the link is made anew -> Idle
    BeginJob,              // -> Running
    PauseJob,              // the job timer runs -> Paused
    RunJobStep,            // the job's waiting step runs -> Running
    CancelJob,             // the running task stops after its chunk (stays)
    DropStep,              // the waiting step goes, the job ends cancelled -> Running
    EndJob,                // -> Ready
};

struct TConnTransition {
    TConnAction action;
    TConnState next;
};

// The table.  Defined for every pair.
TConnTransition ConnTable(TConnState state, TConnEvent event);

const char *ConnStateName(TConnState state);
const char *ConnEventName(TConnEvent event);

} // namespace vrs
