#pragma once

#include <cstdint>

namespace vrs {

// The life of a programmer connection as one table of states and events.
// The controller owns a single state timer: entering a state starts it when
// the state has a timed step, leaving any state stops it, so a time-out
// always belongs to the state the connection is in and one from a state left
// behind can never act.
enum class ConnState : uint8_t {
    Idle,          // no link; Connect may start
    Opening,       // an attempt has been made; its outcome is judged next
    AttemptPause,  // the port refused; the next attempt follows a pause
    Listening,     // the port is open, the device has not spoken yet
    SettingUp,     // serial number and packet size are being asked for
    LoaderDrop,    // no packet size: the link is dropped for the loader
    LoaderWait,    // the user switches the device to its loader
    Ready,         // set up, waiting for a job
    Running,       // a job is under way
};
constexpr int kConnStateCount = int(ConnState::Running) + 1;

enum class ConnEvent : uint8_t {
    Connect,      // the Connect button
    Disconnect,   // the Disconnect button (also closing the window)
    Timer,        // the state timer
    LinkUp,       // the device's first bytes
    LinkLost,     // the link went down without being asked (port error, watchdog)
    SetUpDone,    // the packet size answer
    SetUpFailed,  // no packet size answer
    JobStart,     // the command button
    JobEnd,       // the job reported its end
};
constexpr int kConnEventCount = int(ConnEvent::JobEnd) + 1;

// What the controller does on an event.  Where an action can end in more
// than one state (JudgeAttempt, QueueSetUp), the controller picks the one
// named in the comment.
enum class ConnAction : uint8_t {
    Ignore,         // nothing at all
    StartConnect,   // close what is open, first attempt -> Opening
    JudgeAttempt,   // -> Listening (port open), AttemptPause (tries left) or Idle (given up)
    NextAttempt,    // -> Opening
    QueueSetUp,     // -> SettingUp, or Ready where no packet size is needed
    BecomeReady,    // -> Ready
    AwaitLoader,    // -> LoaderDrop
    DropForLoader,  // close the link for the loader -> LoaderWait
    Reconnect,      // "Enable writting", StartConnect -> Opening
    CloseLink,      // the user's disconnection; a running job fails -> Idle
    LoseLink,       // a running job fails, the link is made anew -> Idle
    BeginJob,       // -> Running
    RunJobStep,     // the job's next step after a task -> Running
    EndJob,         // -> Ready
};

struct ConnTransition {
    ConnAction action;
    ConnState next;  // for actions with several outcomes: the usual one
};

// The table.  Defined for every pair.
ConnTransition ConnTable(ConnState state, ConnEvent event);

const char *ConnStateName(ConnState state);
const char *ConnEventName(ConnEvent event);

} // namespace vrs
