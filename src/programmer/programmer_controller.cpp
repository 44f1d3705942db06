#include "programmer/programmer_controller.h"

#include "link/com_provider.h"
#include "link/log_sink.h"
#include "link/tasks.h"
#include "ui/core/prompt.h"

#include <QPointer>

namespace vrs {

ProgrammerController::ProgrammerController(DeviceType type, ProgrammerMode mode,
                                           const QByteArray &documentJson, Prompt *prompt,
                                           QObject *parent)
    : ProgrammerController(type, mode, documentJson, prompt, &TComProvider::Create, parent)
{
}

ProgrammerController::ProgrammerController(DeviceType type, ProgrammerMode mode,
                                           const QByteArray &documentJson, Prompt *prompt,
                                           TDAO::ProviderFactory createProvider, QObject *parent)
    : QObject(parent)
    , FType(type)
    , FMode(mode)
    , FPrompt(prompt)
    , FCollector(std::make_unique<TTaskCollector>(std::move(createProvider)))
{
    if (FMode == pmWriteConfig)
        FDocument = documentJson;

    FStateTimer.setSingleShot(true);
    connect(&FStateTimer, &QTimer::timeout, this, [this] { Dispatch(ConnEvent::Timer); });

    FCollector->SetPortNameSource([this] { return FPortName; });
    FCollector->SetOnLog([this](QObject *, const QString &text) { ShowStatus(text); });
    FCollector->SetOnQueueStart([this](QObject *) {
        FQueueBusy = true;
        Refresh();
    });
    FCollector->SetOnQueueFinish([this](QObject *) {
        FQueueBusy = false;
        Refresh();
    });
    FCollector->SetOnLinkStateChange([this](QObject *, TLinkState state) { OnLinkState(state); });
}

ProgrammerController::~ProgrammerController()
{
    Disconnect();
    FStateTimer.stop();
    // Nothing may call back into a half-destroyed controller.
    FCollector->SetOnLog({});
    FCollector->SetOnQueueStart({});
    FCollector->SetOnQueueFinish({});
    FCollector->SetOnLinkStateChange({});
    FCollector.reset();
}

void ProgrammerController::SetLog(LogSink *log)
{
    FLog = log;
    FCollector->SetTrafficLog(log);
}

// --- Buttons and enabling -------------------------------------------------

void ProgrammerController::Connect()
{
    Dispatch(ConnEvent::Connect);
}

void ProgrammerController::Disconnect()
{
    Dispatch(ConnEvent::Disconnect);
}

bool ProgrammerController::ConnectEnabled() const
{
    return !FPortName.isEmpty() && FState == ConnState::Idle && LinkState() == lsDisconnected;
}

bool ProgrammerController::DisconnectEnabled() const
{
    // Whatever the connection is doing, the user can end it: a silent port,
    // a set-up that hangs, a device that never enters its loader.
    return FState != ConnState::Idle;
}

bool ProgrammerController::CommandEnabled() const
{
    return FState == ConnState::Ready && LinkState() == lsConnected && !FQueueBusy;
}

bool ProgrammerController::PortListEnabled() const
{
    return !(LinkState() == lsConnected && IsReady());
}

bool ProgrammerController::IsConnecting() const
{
    return FState != ConnState::Idle && !IsReady();
}

// --- The connection's state machine ------------------------------------------

void ProgrammerController::Dispatch(ConnEvent event)
{
    const ConnTransition t = ConnTable(FState, event);
    if (t.action == ConnAction::Ignore)
        return;
    Perform(t.action, t.next);
    Refresh();
}

void ProgrammerController::Enter(ConnState state)
{
    // The timer of the state left behind goes with it.
    FStateTimer.stop();
    if (state != ConnState::Running)
        FJobTag = jsNone;
    FState = state;
    switch (state) {
    case ConnState::Opening:
        // Bytes already waiting on the port arrive before the attempt is judged.
        FStateTimer.start(0);
        break;
    case ConnState::AttemptPause:
        FStateTimer.start(qMax(0, FTiming.connectDelayMs));
        break;
    case ConnState::LoaderDrop:
        // Not from inside the packet size task's callback.
        FStateTimer.start(qMax(0, FTiming.jobDelayMs));
        break;
    case ConnState::LoaderWait:
        FStateTimer.start(qMax(0, FTiming.loaderRetryMs));
        break;
    default:
        break;
    }
}

void ProgrammerController::Perform(ConnAction action, ConnState next)
{
    switch (action) {
    case ConnAction::Ignore:
        return;
    case ConnAction::StartConnect:
        StartConnect();
        return;
    case ConnAction::JudgeAttempt:
        JudgeAttempt();
        return;
    case ConnAction::NextAttempt:
        Enter(next);
        Attempt();
        return;
    case ConnAction::QueueSetUp:
        Enter(next);
        QueueSetUp();
        return;
    case ConnAction::BecomeReady:
        Enter(next);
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
        StartConnect();
        return;
    case ConnAction::CloseLink:
        CloseLink(next);
        return;
    case ConnAction::LoseLink:
        LoseLink();
        return;
    case ConnAction::BeginJob:
        Enter(next);
        return;
    case ConnAction::RunJobStep:
        OnJobTimer();
        return;
    case ConnAction::EndJob:
        Enter(next);
        return;
    }
}

void ProgrammerController::StartConnect()
{
    Enter(ConnState::Opening);
    // Whatever is still open goes first; the new connection starts at the
    // device's rate.
    FCollector->Disconnect();
    FCollector->SetBaudRate(kConnectBaudRate);
    FAttempt = 0;
    Attempt();
}

void ProgrammerController::Attempt()
{
    ++FAttempt;
    try {
        FCollector->Connect();
    } catch (...) {
        // A port that refuses is reported by the link; the next attempt may do better.
    }
}

void ProgrammerController::JudgeAttempt()
{
    if (LinkState() != lsDisconnected) {
        // Open; the device speaks when it is ready.  Later attempts would
        // find the link open and do nothing.
        Enter(ConnState::Listening);
        return;
    }
    if (FAttempt < qMax(1, FTiming.connectTries)) {
        Enter(ConnState::AttemptPause);
        return;
    }
    Enter(ConnState::Idle);
    emit connectFailed();
}

void ProgrammerController::CloseLink(ConnState next)
{
    // The user's choice: the job ends without an error box.
    Finish(false);
    Enter(next);
    FCollector->Disconnect();
}

void ProgrammerController::LoseLink()
{
    Finish(false, NotWrittenText(QStringLiteral("Ошибка: %1.").arg(TTaskCollector::LineLostText())));
    Enter(ConnState::Idle);
    // The next connection sets the device up again on a fresh link.
    FCollector->ResetLink();
    FQueueBusy = false;
    emit linkLost();
}

void ProgrammerController::OnLinkState(TLinkState state)
{
    // The controller's own disconnections change the state first: a link
    // going down in a state that still expects it is a loss.
    const bool expected = FState == ConnState::Idle || FState == ConnState::Opening
                          || FState == ConnState::LoaderWait || FState == ConnState::AttemptPause;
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
        if (expected) {
            FSerialNumber.clear();
            emit serialNumberChanged(FSerialNumber);
            ShowStatus(QStringLiteral("Отключение..."));
        } else {
            ShowStatus(QStringLiteral("Переподключение..."));
        }
        break;
    case lsDisconnected:
        // The queue was emptied without a finish notice.
        FQueueBusy = false;
        if (expected)
            ShowStatus(QStringLiteral("Отключено."));
        else
            Dispatch(ConnEvent::LinkLost);
        break;
    }
    ResetProgress();
    Refresh();
}

void ProgrammerController::QueueSetUp()
{
    FCollector->AddTask(std::make_unique<TGetSerialTask>(),
                         [this](TProgTask *t, TaskState s, QString &text) { OnSerialState(t, s, text); });
    if (FMode == pmReadConfig) {
        FCollector->SetMaxPacketSize(1024);
        Enter(ConnState::Ready);
        return;
    }
    FCollector->AddTask(std::make_unique<TGetPackMaxSizeTask>(),
                         [this](TProgTask *t, TaskState s, QString &text) { OnPacketSizeState(t, s, text); });
}

void ProgrammerController::OnSerialState(TProgTask *task, TaskState state, QString &text)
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
    Refresh();
}

void ProgrammerController::OnPacketSizeState(TProgTask *task, TaskState state, QString &text)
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
    Refresh();
}

// --- Shared ------------------------------------------------------------------

void ProgrammerController::ShowStatus(const QString &text)
{
    FLastStatus = text;
    if (FLog)
        FLog->WriteLog(text);
    emit statusChanged(text);
}

void ProgrammerController::ResetProgress()
{
    // After a job that ended well the bar stays full until the next job.
    if (FProgressKept)
        return;
    FProgressTotal = 0;
    emit progressChanged(0, 0, 0);
}

void ProgrammerController::RunJobStep(JobStep step)
{
    // The step belongs to the running job: a job that has ended, or a
    // connection that is gone, takes its timer with it.
    if (FState != ConnState::Running)
        return;
    FJobTag = step;
    FStateTimer.start(qMax(0, FTiming.jobDelayMs));
}

void ProgrammerController::OnJobTimer()
{
    const JobStep step = FJobTag;
    FJobTag = jsNone;
    switch (step) {
    case jsCheckImage: CheckImage(); break;
    case jsVerifyFailed: AskAfterFailedVerify(); break;
    case jsReadFailed: AskAfterFailedRead(); break;
    case jsNone: break;
    }
}

bool ProgrammerController::StartJob()
{
    if (!CommandEnabled())
        return false;
    Dispatch(ConnEvent::JobStart);
    if (FState != ConnState::Running)
        return false;
    ClearJobMarks();
    return true;
}

void ProgrammerController::Finish(bool success, const QString &failure)
{
    // A job ends once: a lost link ends whatever was still running, and the
    // task that failed with it reports as well.
    if (FState != ConnState::Running)
        return;
    Dispatch(ConnEvent::JobEnd);
    if (success)
        KeepProgressFull();
    emit jobFinished(success);
    if (!success && !failure.isEmpty() && FPrompt) {
        // Never from inside a task's callback.
        const QPointer<ProgrammerController> self(this);
        QTimer::singleShot(0, this, [self, failure] {
            if (self && self->FPrompt)
                self->FPrompt->Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), failure);
        });
    }
}

QString ProgrammerController::NotWrittenText(const QString &reason) const
{
    QString what;
    if (FMode == pmFirmware) {
        const size_t count = FFirmware.blocks.size();
        what = count > 1 ? QStringLiteral("Прошивка не записана: блок данных %1 из %2 и следующие за ним не записаны "
                                          "или не проверены. Запишите прошивку заново.")
                               .arg(FBlock + 1)
                               .arg(count)
                         : QStringLiteral("Прошивка не записана. Запишите прошивку заново.");
    } else if (FMode == pmWriteConfig) {
        what = QStringLiteral("Конфигурация не записана в устройство.");
    } else {
        return QString();
    }
    return reason.isEmpty() ? what : what + QStringLiteral("\r\n") + reason;
}

void ProgrammerController::Refresh()
{
    emit controlsChanged();
}

} // namespace vrs
