#include "programmer/connection_session.h"

#include "link/tasks.h"

namespace vrs {

TConnectionSession::TConnectionSession(ProgrammerMode mode, TDAO::ProviderFactory createProvider,
                                       TSessionJobs *jobs, QObject *parent)
    : QObject(parent)
    , FMode(mode)
    , FJobs(jobs)
    , FCollector(std::make_unique<TTaskCollector>(std::move(createProvider)))
{
    FStateTimer.setSingleShot(true);
    connect(&FStateTimer, &QTimer::timeout, this, [this] { Dispatch(ConnEvent::Timer); });

    FCollector->SetPortNameSource([this] { return FPortName; });
    FCollector->SetOnLog([this](QObject *, const QString &text) { ShowStatus(text); });
    FCollector->SetOnQueueStart([this](QObject *) {
        FQueueBusy = true;
        emit controlsChanged();
    });
    FCollector->SetOnQueueFinish([this](QObject *) {
        FQueueBusy = false;
        emit controlsChanged();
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
    return !FPortName.isEmpty() && FState == ConnState::Idle && LinkState() == lsDisconnected;
}

bool TConnectionSession::CommandEnabled() const
{
    return FState == ConnState::Ready && LinkState() == lsConnected && !FQueueBusy;
}

void TConnectionSession::Dispatch(ConnEvent event)
{
    const ConnTransition t = ConnTable(FState, event);
    if (t.action == ConnAction::Ignore)
        return;
    Perform(t.action, t.next);
    emit controlsChanged();
}

void TConnectionSession::Enter(ConnState state)
{
    // The timer of the state left behind goes with it.
    FStateTimer.stop();
    FState = state;
    switch (state) {
    case ConnState::Opening:
        FStateTimer.start(0);
        break;
    case ConnState::AttemptPause:
        FStateTimer.start(qMax(0, FTiming.connectDelayMs));
        break;
    case ConnState::LoaderDrop:
    case ConnState::Paused:
        FStateTimer.start(qMax(0, FTiming.jobDelayMs));
        break;
    case ConnState::LoaderWait:
        FStateTimer.start(qMax(0, FTiming.loaderRetryMs));
        break;
    default:
        break;
    }
}

void TConnectionSession::Perform(ConnAction action, ConnState next)
{
    switch (action) {
    case ConnAction::Ignore:
        return;
    case ConnAction::StartConnect:
        StartConnect(next);
        return;
    case ConnAction::JudgeAttempt:
        Dispatch(JudgeAttempt());
        return;
    case ConnAction::Listen:
    case ConnAction::PauseAttempt:
    case ConnAction::BecomeReady:
    case ConnAction::BeginJob:
    case ConnAction::PauseJob:
    case ConnAction::EndJob:
        Enter(next);
        return;
    case ConnAction::GiveUp:
        Enter(next);
        emit connectFailed();
        return;
    case ConnAction::NextAttempt:
        Enter(next);
        Attempt();
        return;
    case ConnAction::QueueSetUp:
        Enter(next);
        QueueSetUp();
        return;
    case ConnAction::AwaitLoader:
        Enter(next);
        emit loaderRetryStarted();
        return;
    case ConnAction::DropForLoader:
        Enter(next);
        FCollector->Disconnect();
        FCollector->ResetLink();
        return;
    case ConnAction::Reconnect:
        ShowStatus(QStringLiteral("Enable writting"));
        StartConnect(next);
        return;
    case ConnAction::AnnounceClosing:
        FSerialNumber.clear();
        emit serialNumberChanged(FSerialNumber);
        ShowStatus(QStringLiteral("Отключение..."));
        return;
    case ConnAction::AnnounceReconnecting:
        ShowStatus(QStringLiteral("Переподключение..."));
        return;
    case ConnAction::AnnounceClosed:
        ShowStatus(QStringLiteral("Отключено."));
        return;
    case ConnAction::CloseLink:
        // The user's choice: a job under way ends without an error box.
        Enter(next);
        FJobs->BreakJob(false);
        FCollector->Disconnect();
        return;
    case ConnAction::LoseLink:
        Enter(next);
        FJobs->BreakJob(true);
        // The next connection sets the device up again on a fresh link; the
        // queue went with the old one without a finish notice.
        FCollector->ResetLink();
        FQueueBusy = false;
        emit linkLost();
        return;
    case ConnAction::RunJobStep:
        Enter(next);
        FJobs->RunPausedStep();
        return;
    case ConnAction::CancelJob:
        FJobs->CancelJob(false);
        return;
    case ConnAction::DropStep:
        Enter(next);
        FJobs->CancelJob(true);
        return;
    }
}

void TConnectionSession::StartConnect(ConnState next)
{
    Enter(next);
    // Whatever is still open goes first; the new connection starts at the
    // device's rate.
    FCollector->Disconnect();
    FCollector->SetBaudRate(kConnectBaudRate);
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

ConnEvent TConnectionSession::JudgeAttempt() const
{
    // An open port needs no further attempt: they would find the link open
    // and do nothing.  The device speaks when it is ready.
    if (LinkState() != lsDisconnected)
        return ConnEvent::AttemptOpen;
    return FAttempt < qMax(1, FTiming.connectTries) ? ConnEvent::AttemptRefused : ConnEvent::AttemptsUsedUp;
}

void TConnectionSession::OnLinkState(TLinkState state)
{
    switch (state) {
    case lsConnecting:
        FQueueBusy = false;
        ShowStatus(QStringLiteral("Подключение..."));
        break;
    case lsConnected:
        Dispatch(ConnEvent::LinkUp);
        ShowStatus(QStringLiteral("Подключено"));
        break;
    case lsDisconnecting:
        Dispatch(ConnEvent::LinkClosing);
        break;
    case lsDisconnected:
        // The queue was emptied without a finish notice.
        FQueueBusy = false;
        Dispatch(ConnEvent::LinkDown);
        break;
    }
    emit linkStateHandled();
    emit controlsChanged();
}

void TConnectionSession::QueueSetUp()
{
    FCollector->AddTask(std::make_unique<TGetSerialTask>(),
                        [this](TProgTask *t, TaskState s, QString &text) { OnSerialState(t, s, text); });
    if (FMode == pmReadConfig) {
        FCollector->SetMaxPacketSize(1024);
        Dispatch(ConnEvent::SetUpDone);
        return;
    }
    FCollector->AddTask(std::make_unique<TGetPackMaxSizeTask>(),
                        [this](TProgTask *t, TaskState s, QString &text) { OnPacketSizeState(t, s, text); });
}

void TConnectionSession::OnSerialState(TProgTask *task, TaskState state, QString &text)
{
    switch (state) {
    case tsRunning:
        text.clear();
        break;
    case tsFailed:
        text = QStringLiteral("Не удалось Прочитать серийный номер устройства. ") + text;
        break;
    case tsDone:
        FSerialNumber = QString::fromUtf8(static_cast<TGetSerialTask *>(task)->SerialNumber());
        emit serialNumberChanged(FSerialNumber);
        break;
    default:
        break;
    }
    emit controlsChanged();
}

void TConnectionSession::OnPacketSizeState(TProgTask *task, TaskState state, QString &text)
{
    switch (state) {
    case tsRunning:
        text.clear();
        break;
    case tsFailed:
        text = QStringLiteral("Подключиться не удалось. Возможно устройство не в режиме загрузчика. ") + text;
        Dispatch(ConnEvent::SetUpFailed);
        break;
    case tsDone:
        FCollector->SetMaxPacketSize(static_cast<TGetPackMaxSizeTask *>(task)->PacketSize());
        text = QStringLiteral("Подключено к \"%1\".").arg(FPortName);
        Dispatch(ConnEvent::SetUpDone);
        break;
    default:
        break;
    }
    emit controlsChanged();
}

} // namespace vrs
