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
    , m_type(type)
    , m_mode(mode)
    , m_prompt(prompt)
    , m_collector(std::make_unique<TTaskCollector>(std::move(createProvider)))
{
    if (m_mode == pmWriteConfig)
        m_document = documentJson;

    m_stateTimer.setSingleShot(true);
    connect(&m_stateTimer, &QTimer::timeout, this, [this] { Dispatch(ConnEvent::Timer); });

    m_collector->SetPortNameSource([this] { return m_portName; });
    m_collector->SetOnLog([this](QObject *, const QString &text) { ShowStatus(text); });
    m_collector->SetOnQueueStart([this](QObject *) {
        m_queueBusy = true;
        Refresh();
    });
    m_collector->SetOnQueueFinish([this](QObject *) {
        m_queueBusy = false;
        Refresh();
    });
    m_collector->SetOnLinkStateChange([this](QObject *, TLinkState state) { OnLinkState(state); });
}

ProgrammerController::~ProgrammerController()
{
    Disconnect();
    m_stateTimer.stop();
    // Nothing may call back into a half-destroyed controller.
    m_collector->SetOnLog({});
    m_collector->SetOnQueueStart({});
    m_collector->SetOnQueueFinish({});
    m_collector->SetOnLinkStateChange({});
    m_collector.reset();
}

void ProgrammerController::SetLog(LogSink *log)
{
    m_log = log;
    m_collector->SetTrafficLog(log);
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
    return !m_portName.isEmpty() && m_state == ConnState::Idle && LinkState() == lsDisconnected;
}

bool ProgrammerController::DisconnectEnabled() const
{
    // Whatever the connection is doing, the user can end it: a silent port,
    // a set-up that hangs, a device that never enters its loader.
    return m_state != ConnState::Idle;
}

bool ProgrammerController::CommandEnabled() const
{
    return m_state == ConnState::Ready && LinkState() == lsConnected && !m_queueBusy;
}

bool ProgrammerController::PortListEnabled() const
{
    return !(LinkState() == lsConnected && IsReady());
}

bool ProgrammerController::IsConnecting() const
{
    return m_state != ConnState::Idle && !IsReady();
}

// --- The connection's state machine ------------------------------------------

void ProgrammerController::Dispatch(ConnEvent event)
{
    const ConnTransition t = ConnTable(m_state, event);
    if (t.action == ConnAction::Ignore)
        return;
    Perform(t.action, t.next);
    Refresh();
}

void ProgrammerController::Enter(ConnState state)
{
    // The timer of the state left behind goes with it.
    m_stateTimer.stop();
    if (state != ConnState::Running)
        m_jobTag = jsNone;
    m_state = state;
    switch (state) {
    case ConnState::Opening:
        // Bytes already waiting on the port arrive before the attempt is judged.
        m_stateTimer.start(0);
        break;
    case ConnState::AttemptPause:
        m_stateTimer.start(qMax(0, m_timing.connectDelayMs));
        break;
    case ConnState::LoaderDrop:
        // Not from inside the packet size task's callback.
        m_stateTimer.start(qMax(0, m_timing.jobDelayMs));
        break;
    case ConnState::LoaderWait:
        m_stateTimer.start(qMax(0, m_timing.loaderRetryMs));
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
        m_collector->Disconnect();
        m_collector->ResetLink();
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
    m_collector->Disconnect();
    m_collector->SetBaudRate(kConnectBaudRate);
    m_attempt = 0;
    Attempt();
}

void ProgrammerController::Attempt()
{
    ++m_attempt;
    try {
        m_collector->Connect();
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
    if (m_attempt < qMax(1, m_timing.connectTries)) {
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
    m_collector->Disconnect();
}

void ProgrammerController::LoseLink()
{
    Finish(false, NotWrittenText(QStringLiteral("Ошибка: %1.").arg(TTaskCollector::LineLostText())));
    Enter(ConnState::Idle);
    // The next connection sets the device up again on a fresh link.
    m_collector->ResetLink();
    m_queueBusy = false;
    emit linkLost();
}

void ProgrammerController::OnLinkState(TLinkState state)
{
    // The controller's own disconnections change the state first: a link
    // going down in a state that still expects it is a loss.
    const bool expected = m_state == ConnState::Idle || m_state == ConnState::Opening
                          || m_state == ConnState::LoaderWait || m_state == ConnState::AttemptPause;
    switch (state) {
    case lsConnecting:
        m_queueBusy = false;
        ShowStatus(QStringLiteral("Подключение..."));
        break;
    case lsConnected:
        Dispatch(ConnEvent::LinkUp);
        ShowStatus(QStringLiteral("Подключено"));
        break;
    case lsDisconnecting:
        if (expected) {
            m_serialNumber.clear();
            emit serialNumberChanged(m_serialNumber);
            ShowStatus(QStringLiteral("Отключение..."));
        } else {
            ShowStatus(QStringLiteral("Переподключение..."));
        }
        break;
    case lsDisconnected:
        // The queue was emptied without a finish notice.
        m_queueBusy = false;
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
    m_collector->AddTask(std::make_unique<TGetSerialTask>(),
                         [this](TProgTask *t, TaskState s, QString &text) { OnSerialState(t, s, text); });
    if (m_mode == pmReadConfig) {
        m_collector->SetMaxPacketSize(1024);
        Enter(ConnState::Ready);
        return;
    }
    m_collector->AddTask(std::make_unique<TGetPackMaxSizeTask>(),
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
        m_serialNumber = QString::fromUtf8(static_cast<TGetSerialTask *>(task)->SerialNumber());
        emit serialNumberChanged(m_serialNumber);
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
        m_collector->SetMaxPacketSize(static_cast<TGetPackMaxSizeTask *>(task)->PacketSize());
        text = QStringLiteral("Подключено к \"%1\".").arg(m_portName);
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
    m_lastStatus = text;
    if (m_log)
        m_log->WriteLog(text);
    emit statusChanged(text);
}

void ProgrammerController::ResetProgress()
{
    // After a job that ended well the bar stays full until the next job.
    if (m_progressKept)
        return;
    m_progressTotal = 0;
    emit progressChanged(0, 0, 0);
}

void ProgrammerController::RunJobStep(JobStep step)
{
    // The step belongs to the running job: a job that has ended, or a
    // connection that is gone, takes its timer with it.
    if (m_state != ConnState::Running)
        return;
    m_jobTag = step;
    m_stateTimer.start(qMax(0, m_timing.jobDelayMs));
}

void ProgrammerController::OnJobTimer()
{
    const JobStep step = m_jobTag;
    m_jobTag = jsNone;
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
    if (m_state != ConnState::Running)
        return false;
    ClearJobMarks();
    return true;
}

void ProgrammerController::Finish(bool success, const QString &failure)
{
    // A job ends once: a lost link ends whatever was still running, and the
    // task that failed with it reports as well.
    if (m_state != ConnState::Running)
        return;
    Dispatch(ConnEvent::JobEnd);
    if (success)
        KeepProgressFull();
    emit jobFinished(success);
    if (!success && !failure.isEmpty() && m_prompt) {
        // Never from inside a task's callback.
        const QPointer<ProgrammerController> self(this);
        QTimer::singleShot(0, this, [self, failure] {
            if (self && self->m_prompt)
                self->m_prompt->Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), failure);
        });
    }
}

QString ProgrammerController::NotWrittenText(const QString &reason) const
{
    QString what;
    if (m_mode == pmFirmware) {
        const size_t count = m_firmware.blocks.size();
        what = count > 1 ? QStringLiteral("Прошивка не записана: блок данных %1 из %2 и следующие за ним не записаны "
                                          "или не проверены. Запишите прошивку заново.")
                               .arg(m_block + 1)
                               .arg(count)
                         : QStringLiteral("Прошивка не записана. Запишите прошивку заново.");
    } else if (m_mode == pmWriteConfig) {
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
