#pragma once

#include "config/device_type.h"
#include "link/dao.h"
#include "link/task.h"
#include "link/task_collector.h"
#include "programmer/connection_machine.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace vrs {

// What the connection's table does to the job under way.  The session runs
// no job itself; its owner does.
class TSessionJobs {
public:
    // The job timer has fired: the job's waiting step runs now.
    virtual void RunPausedStep() = 0;
    // The user asked the job to stop.  pauseDropped: the step that waited
    // for the job timer is gone with its timer, so the job ends now.
    virtual void CancelJob(bool pauseDropped) = 0;
    // The connection went from under the job: the user's choice, or lost.
    virtual void BreakJob(bool lost) = 0;

protected:
    ~TSessionJobs() = default;
};

// One programmer connection: the port, the connect attempts, the set-up
// (serial number, packet size), the loader retry and what the link's state
// changes mean.  Its life is the table of connection_machine.h: every
// button, timer, link and set-up event goes through Dispatch, and the state
// timer belongs to the current state.
class TConnectionSession : public QObject {
    Q_OBJECT
public:
    struct TTiming {
        int connectTries = 1;      // at least one attempt
        int connectDelayMs = 0;    // pause before every attempt but the first
        int loaderRetryMs = 3000;  // pause before connecting again for the loader
        int jobDelayMs = 100;      // job timer interval
    };

    // Read mode asks for no packet size: its reads use 1024-byte chunks.
    TConnectionSession(TProgrammerMode mode, TDAO::ProviderFactory createProvider, TSessionJobs *jobs,
                       QObject *parent = nullptr);
    // Stops the timer and lets the link go without calling back.
    ~TConnectionSession() override;

    TTaskCollector &Collector() { return *FCollector; }
    void SetTiming(const TTiming &timing) { FTiming = timing; }
    const TTiming &GetTiming() const { return FTiming; }
    void SetPortName(const QString &name) { FPortName = name; }
    const QString &PortName() const { return FPortName; }

    // Every event comes through here; tests may feed any event in any state.
    void Dispatch(TConnEvent event);
    TConnState State() const { return FState; }
    // Whether the current state's timer is running.
    bool StateTimerActive() const { return FStateTimer.isActive(); }

    // Set up and able to run a job (or running one).
    bool IsReady() const { return FState == TConnState::Ready || JobRunning(); }
    bool JobRunning() const { return FState == TConnState::Running || FState == TConnState::Paused; }
    // Between Connect and the end of the set-up.
    bool IsConnecting() const { return FState != TConnState::Idle && !IsReady(); }
    bool QueueBusy() const { return FQueueBusy; }
    TLinkState LinkState() const { return FCollector->LinkState(); }
    // Empty until the device told it, and again once we disconnect.
    const QString &SerialNumber() const { return FSerialNumber; }

    // What the controls may do now.
    bool ConnectEnabled() const;
    bool DisconnectEnabled() const { return FState != TConnState::Idle; }
    bool CommandEnabled() const;
    bool PortListEnabled() const { return !(LinkState() == lsConnected && IsReady()); }

signals:
    // Every status line of the connection, the collector's included.
    void StatusChanged(const QString &text);
    void SerialNumberChanged(const QString &serial);
    // Enabling rules may have changed.
    void ControlsChanged();
    // The connect attempts ended without opening the port.
    void ConnectFailed();
    // The packet size query failed; a new connect follows after a pause.
    void LoaderRetryStarted();
    // The link went down without being asked (the device gone, a port
    // error, silence); a job under way has been told first.
    void LinkLost();
    // A change of the link's state has been handled.
    void LinkStateHandled();

private:
    void Perform(TConnAction action, TConnState next);
    void Enter(TConnState state);
    void StartConnect(TConnState next);
    void Attempt();
    TConnEvent JudgeAttempt() const;
    void QueueSetUp();
    void OnLinkState(TLinkState state);
    void OnSerialState(TProgTask *task, TTaskState state, QString &text);
    void OnPacketSizeState(TProgTask *task, TTaskState state, QString &text);
    void ShowStatus(const QString &text) { emit StatusChanged(text); }

    TProgrammerMode FMode;
    TSessionJobs *FJobs;
    TTiming FTiming;
    QString FPortName;
    std::unique_ptr<TTaskCollector> FCollector;
    TConnState FState = TConnState::Idle;
    QTimer FStateTimer;       // owned by the current state, stopped on leaving it
    int FAttempt = 0;
    bool FQueueBusy = false;  // the collector's queue, as it last reported
    QString FSerialNumber;
};

} // namespace vrs
