/*
 * Drives one programmer connection through the table in connection_machine: buttons, the
 * single-shot state timer, the collector's link-state changes and the set-up tasks' callbacks all
 * become events for Dispatch, which looks up the action and next state and hands them to Perform.
 * Perform usually enters the next state through Enter, which restarts the state timer for states
 * with a timed step, and then acts on the collector or on the owner's TSessionJobs. Dispatch may
 * run again from inside Perform, since a judged attempt and a read-mode set-up report their
 * outcome as new events. FQueueBusy mirrors the collector's queue notices and is also cleared
 * whenever the link starts connecting or goes down.
 */
#include "programmer/connection_session.h"

#include "link/tasks.h"

namespace vrs {

// The collector reads the port name through a lambda, so a SetPortName made after construction is
// still seen.
TConnectionSession::TConnectionSession(TProgrammerMode mode, TDAO::ProviderFactory createProvider,
                                       TSessionJobs *jobs, QObject *parent)
    : QObject(parent)
    , FMode(mode)
    , FJobs(jobs)
    , FCollector(std::make_unique<TTaskCollector>(std::move(createProvider)))
{
    // Single-shot, so each timeout is one Timer event; states that need another step restart it in
    // Enter.
    FStateTimer.setSingleShot(true);
    connect(&FStateTimer, &QTimer::timeout, this, [this] { Dispatch(TConnEvent::Timer); });

    FCollector->SetPortNameSource([this] { return FPortName; });
    FCollector->SetOnLog([this](QObject *, const QString &text) { ShowStatus(text); });
    FCollector->SetOnQueueStart([this](QObject *) {
        FQueueBusy = true;
        emit ControlsChanged();
    });
    FCollector->SetOnQueueFinish([this](QObject *) {
        FQueueBusy = false;
        emit ControlsChanged();
    });
    FCollector->SetOnLinkStateChange([this](QObject *, TLinkState state) { OnLinkState(state); });
}

TConnectionSession::~TConnectionSession()
{
    FStateTimer.stop();
    // Nothing may call back into a half-destroyed session.
    FCollector->SetOnLog({});
    FCollector->SetOnQueueStart({});
    FCollector->SetOnQueueFinish({});
    FCollector->SetOnLinkStateChange({});
    FCollector.reset();
}

bool TConnectionSession::ConnectEnabled() const
{
    // A link that is still closing is not lsDisconnected, so Connect stays off until the link is
    // fully down.
    return !FPortName.isEmpty() && FState == TConnState::Idle && LinkState() == lsDisconnected;
}

bool TConnectionSession::CommandEnabled() const
{
    return FState == TConnState::Ready && LinkState() == lsConnected && !FQueueBusy;
}

void TConnectionSession::Dispatch(TConnEvent event)
{
    const TConnTransition t = ConnTable(FState, event);
    // Pairs the table ignores return before ControlsChanged, so an event without effect emits
    // nothing.
    if (t.action == TConnAction::Ignore)
        return;
    Perform(t.action, t.next);
    emit ControlsChanged();
}

void TConnectionSession::Enter(TConnState state)
{
    // The timer of the state left behind goes with it.
    FStateTimer.stop();
    FState = state;
    // Negative timings are clamped by qMax: jobDelayMs = -5 starts a 0 ms timer. Opening always
    // uses 0, so the attempt is judged from the event loop rather than inside Perform. LoaderDrop
    // and Paused share jobDelayMs.
    switch (state) {
    case TConnState::Opening:
        FStateTimer.start(0);
        break;
    case TConnState::AttemptPause:
        FStateTimer.start(qMax(0, FTiming.connectDelayMs));
        break;
    case TConnState::LoaderDrop:
    case TConnState::Paused:
        FStateTimer.start(qMax(0, FTiming.jobDelayMs));
        break;
    case TConnState::LoaderWait:
        FStateTimer.start(qMax(0, FTiming.loaderRetryMs));
        break;
    default:
        break;
    }
}

void TConnectionSession::Perform(TConnAction action, TConnState next)
{
    switch (action) {
    case TConnAction::Ignore:
        return;
    case TConnAction::StartConnect:
        StartConnect(next);
        return;
    case TConnAction::JudgeAttempt:
        // Dispatched while still in Opening, so the table sends the outcome to Listening,
        // AttemptPause or Idle.
        Dispatch(JudgeAttempt());
        return;
    case TConnAction::Listen:
    case TConnAction::PauseAttempt:
    case TConnAction::BecomeReady:
    case TConnAction::BeginJob:
    case TConnAction::PauseJob:
    case TConnAction::EndJob:
        Enter(next);
        return;
    case TConnAction::GiveUp:
        Enter(next);
        emit ConnectFailed();
        return;
    case TConnAction::NextAttempt:
        Enter(next);
        // Enter has already armed Opening's 0 ms timer, so this attempt is judged only after
        // Connect returns.
        Attempt();
        return;
    case TConnAction::QueueSetUp:
        Enter(next);
        // Enter must come first: in read mode QueueSetUp dispatches SetUpDone at once, and the
        // table honours it only in SettingUp.
        QueueSetUp();
        return;
    case TConnAction::AwaitLoader:
        Enter(next);
        emit LoaderRetryStarted();
        return;
    case TConnAction::DropForLoader:
        Enter(next);
        FCollector->Disconnect();
        FCollector->ResetLink();
        return;
    case TConnAction::Reconnect:
        ShowStatus(QStringLiteral("Enable writting"));
        StartConnect(next);
        return;
    case TConnAction::AnnounceClosing:
        FSerialNumber.clear();
        emit SerialNumberChanged(FSerialNumber);
        ShowStatus(QStringLiteral("Отключение..."));
        return;
    case TConnAction::AnnounceReconnecting:
        ShowStatus(QStringLiteral("Переподключение..."));
        return;
    case TConnAction::AnnounceClosed:
        ShowStatus(QStringLiteral("Отключено."));
        return;
    case TConnAction::CloseLink:
        // The user's choice: a job under way ends without an error box.
        Enter(next);
        // Entering Idle first stops any Paused timer, so a waiting job step cannot fire after the
        // job is broken.
        FJobs->BreakJob(false);
        FCollector->Disconnect();
        return;
    case TConnAction::LoseLink:
        Enter(next);
        FJobs->BreakJob(true);
        // The next connection sets the device up again on a fresh link; the
        // queue went with the old one without a finish notice.
        FCollector->ResetLink();
        FQueueBusy = false;
        emit LinkLost();
        return;
    case TConnAction::RunJobStep:
        Enter(next);
        FJobs->RunPausedStep();
        return;
    case TConnAction::CancelJob:
        // No Enter: the state stays Running and the job's own end brings JobEnd.
        FJobs->CancelJob(false);
        return;
    case TConnAction::DropStep:
        Enter(next);
        // Entering Running stops the Paused timer, so the dropped step cannot run after the
        // cancel.
        FJobs->CancelJob(true);
        return;
    }
}

void TConnectionSession::StartConnect(TConnState next)
{
    Enter(next);
    // Whatever is still open goes first; the new connection starts at the
    // device's rate.
    FCollector->Disconnect();
    FCollector->SetBaudRate(kConnectBaudRate);
    // FAttempt restarts at 0 and Attempt raises it to 1 for the first try.
    FAttempt = 0;
    Attempt();
}

void TConnectionSession::Attempt()
{
    ++FAttempt;
    try {
        FCollector->Connect();
    } catch (...) {
        // A port that refuses is reported by the link; the next attempt may do better.
    }
}

TConnEvent TConnectionSession::JudgeAttempt() const
{
    // An open port needs no further attempt: they would find the link open
    // and do nothing.  The device speaks when it is ready.
    if (LinkState() != lsDisconnected)
        return TConnEvent::AttemptOpen;
    // connectTries of 0 or less counts as 1. With connectTries = 3, attempts 1 and 2 give
    // AttemptRefused and the third gives AttemptsUsedUp.
    return FAttempt < qMax(1, FTiming.connectTries) ? TConnEvent::AttemptRefused : TConnEvent::AttemptsUsedUp;
}

void TConnectionSession::OnLinkState(TLinkState state)
{
    switch (state) {
    case lsConnecting:
        FQueueBusy = false;
        ShowStatus(QStringLiteral("Подключение..."));
        break;
    case lsConnected:
        Dispatch(TConnEvent::LinkUp);
        ShowStatus(QStringLiteral("Подключено"));
        break;
    case lsDisconnecting:
        Dispatch(TConnEvent::LinkClosing);
        break;
    case lsDisconnected:
        // The queue was emptied without a finish notice.
        FQueueBusy = false;
        Dispatch(TConnEvent::LinkDown);
        break;
    }
    // Emitted for every link state, including those the table ignores in the current state.
    emit LinkStateHandled();
    emit ControlsChanged();
}

void TConnectionSession::QueueSetUp()
{
    FCollector->AddTask(std::make_unique<TGetSerialTask>(),
                        [this](TProgTask *t, TTaskState s, QString &text) { OnSerialState(t, s, text); });
    // No packet-size task is queued in read mode, so SetUpFailed cannot arise there.
    if (FMode == pmReadConfig) {
        FCollector->SetMaxPacketSize(1024);
        Dispatch(TConnEvent::SetUpDone);
        return;
    }
    FCollector->AddTask(std::make_unique<TGetPackMaxSizeTask>(),
                        [this](TProgTask *t, TTaskState s, QString &text) { OnPacketSizeState(t, s, text); });
}

void TConnectionSession::OnSerialState(TProgTask *task, TTaskState state, QString &text)
{
    switch (state) {
    case tsRunning:
        text.clear();
        break;
    case tsFailed:
        // A failed serial read dispatches no event: the packet size task, or the SetUpDone already
        // given in read mode, still decides the set-up.
        text = QStringLiteral("Не удалось Прочитать серийный номер устройства. ") + text;
        break;
    case tsDone:
        // The cast holds because this callback is registered only with a TGetSerialTask.
        FSerialNumber = QString::fromUtf8(static_cast<TGetSerialTask *>(task)->SerialNumber());
        emit SerialNumberChanged(FSerialNumber);
        break;
    default:
        break;
    }
    emit ControlsChanged();
}

void TConnectionSession::OnPacketSizeState(TProgTask *task, TTaskState state, QString &text)
{
    switch (state) {
    case tsRunning:
        text.clear();
        break;
    case tsFailed:
        text = QStringLiteral("Подключиться не удалось. Возможно устройство не в режиме загрузчика. ") + text;
        // This only enters LoaderDrop; the link itself is dropped later from the state timer.
        Dispatch(TConnEvent::SetUpFailed);
        break;
    case tsDone:
        // The collector's packet size is set before SetUpDone makes the session Ready for jobs.
        FCollector->SetMaxPacketSize(static_cast<TGetPackMaxSizeTask *>(task)->PacketSize());
        text = QStringLiteral("Подключено к \"%1\".").arg(FPortName);
        Dispatch(TConnEvent::SetUpDone);
        break;
    default:
        break;
    }
    emit ControlsChanged();
}

} // namespace vrs
