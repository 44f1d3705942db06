/*
 * Runs a queue of device tasks over one link. AddTask queues a task and Pump picks the first
 * waiting or running one. StartTask arms the answer and send timers, and OnSendTimer sends the
 * first request once the link is connected. HandleFrame answers ready frames (command 0) with the
 * current request or a ready frame, and passes other frames to the current task, finishing or
 * failing it. CallScope counts nested calls, so tasks removed during callbacks are freed only when
 * the outermost call returns.
 */
#include "link/task_collector.h"

#include "link/com_provider.h"

#include <algorithm>
#include <cmath>

namespace vrs {

// Marks a call into the collector that may call out.  Tasks dropped during
// it stay alive until the outermost one ends, so no task disappears under a
// callback of its own and no pointer held on the stack dangles.
class TTaskCollector::CallScope {
public:
    explicit CallScope(TTaskCollector *c) : FC(c) { ++FC->FCallDepth; }
    ~CallScope()
    {
        if (--FC->FCallDepth == 0 && !FC->FDropped.empty()) {
            // The swap empties FDropped before the tasks die with the local vector, so a task
            // destructor that re-enters finds nothing queued for release.
            std::vector<std::unique_ptr<TProgTask>> dropped;
            dropped.swap(FC->FDropped);
        }
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    TTaskCollector *FC;
};

TTaskCollector::TTaskCollector(QObject *parent)
    : TTaskCollector(&TComProvider::Create, parent)
{
}

TTaskCollector::TTaskCollector(TDAO::ProviderFactory createProvider, QObject *parent)
    : QObject(parent)
    , FCreateProvider(std::move(createProvider))
{
    FSendTimer.setSingleShot(true);
    FSendTimer.setInterval(kSendDelay);
    FAnswerTimer.setSingleShot(true);
    // The link timer repeats; HandleFrame restarts it on each frame, so it fires only after
    // FLinkTimeout with no frame at all.
    FLinkTimer.setInterval(FLinkTimeout);
    connect(&FSendTimer, &QTimer::timeout, this, &TTaskCollector::OnSendTimer);
    connect(&FAnswerTimer, &QTimer::timeout, this, &TTaskCollector::OnAnswerTimer);
    connect(&FLinkTimer, &QTimer::timeout, this, &TTaskCollector::OnLinkTimer);
    // Made here so that FLink is set for every later method.
    MakeLink();
}

TTaskCollector::~TTaskCollector()
{
    Disconnect();
    FSendTimer.stop();
    FAnswerTimer.stop();
    FLinkTimer.stop();
    FCurrent = nullptr;
    FQueue.clear();
    FDropped.clear();
    FLink.reset();
}

void TTaskCollector::SetTrafficLog(LogSink *sink)
{
    FTraffic = sink;
    FLink->SetTrafficLog(sink);
}

void TTaskCollector::SetSendDelay(int ms)
{
    FSendTimer.setInterval(ms);
}

void TTaskCollector::MakeLink()
{
    auto link = std::make_unique<TDAO>(FCreateProvider);
    link->SetTrafficLog(FTraffic);
    link->SetOnFrame([this](const uint8_t *frame, size_t size) { HandleFrame(frame, size); });
    link->SetOnLog([this](QObject *sender, const QString &text) {
        if (FOnLog && !text.isEmpty()) {
            // Copied before the call so the callback may replace FOnLog while it runs.
            const LogHandler handler = FOnLog;
            handler(sender, text);
        }
    });
    link->SetOnLineLost([this](TDAO *, const QString &reason) { OnLineLost(reason); });
    // A replacement link gets the collector's current speed.
    link->SetBaudRate(FBaudRate);
    link->SetOnStateChange([this](TDAO *, TLinkState state) {
        if (FOnLinkStateChange) {
            const LinkStateHandler handler = FOnLinkStateChange;
            handler(this, state);
        }
    });
    // The new link exists before the old one goes, so the two never share
    // an address: a caller deep in the old link's frame can tell.
    std::unique_ptr<TDAO> old = std::move(FLink);
    FLink = std::move(link);
    old.reset();
}

TProgTask *TTaskCollector::AddTask(std::unique_ptr<TProgTask> task,
                                   TProgTask::StateChangeHandler onStateChange)
{
    CallScope scope(this);
    TProgTask *raw = task.get();
    if (onStateChange)
        raw->SetOnStateChange(std::move(onStateChange));
    FQueue.push_back(std::move(task));
    Pump();
    return raw;
}

void TTaskCollector::Pump()
{
    // Blocks nested Pumps, for example from the queue callbacks or from a state callback inside
    // FinishTask.
    if (FBusy)
        return;
    CallScope scope(this);
    struct TBusyGuard {
        bool &busy;
        explicit TBusyGuard(bool &b) : busy(b) { busy = true; }
        ~TBusyGuard() { busy = false; }
    } busy(FBusy);

    // The queue-start callback fires only when no task was current, and the queue-finish callback
    // only when one was and none is left.
    const bool hadCurrent = FCurrent != nullptr;
    if (FCurrent && FCurrent->State() == tsRunning)
        return;

    FCurrent = nullptr;
    for (const auto &task : FQueue) {
        if (task->State() == tsWaiting || task->State() == tsRunning) {
            FCurrent = task.get();
            break;
        }
    }

    if (FCurrent && FCurrent->State() == tsWaiting) {
        if (!hadCurrent && FOnQueueStart) {
            const QueueHandler handler = FOnQueueStart;
            handler(this);
        }
        // The callback may have emptied the queue.
        if (FCurrent)
            StartTask(FCurrent);
    }
    if (hadCurrent && !FCurrent && FOnQueueFinish) {
        const QueueHandler handler = FOnQueueFinish;
        handler(this);
    }
}

void TTaskCollector::StartTask(TProgTask *task)
{
    CallScope scope(this);
    QString text;
    // The callback may rewrite the text "Запуск: <caption>..." before it is logged.
    task->SetState(tsRunning, QStringLiteral("Запуск: ") + task->Caption() + QStringLiteral("..."), text);
    Log(text);
    // The callback may have removed the task or cleared the queue; the timers are then left alone.
    if (task != FCurrent)
        return;

    FAnswerTimer.stop();
    FAnswerTimeout = task->AnswerTimeout();
    // Scaled and rounded, at least 1 ms; for example, a scale of 0.5 turns the default 6000 ms
    // into 3000 ms.
    FAnswerTimer.setInterval(std::max(1, int(std::lround(double(FAnswerTimeout) * FAnswerScale))));
    FAnswerTimer.start();
    FSendTimer.start();
}

void TTaskCollector::OnSendTimer()
{
    CallScope scope(this);
    // Sent is never cleared, so this timer sends only the first request; repeats go out in reply
    // to ready frames.
    if (FCurrent && FCurrent->State() == tsRunning && !FCurrent->Sent()
        && LinkState() == lsConnected)
        SendTask(FCurrent);
}

void TTaskCollector::SendTask(TProgTask *task)
{
    const int n = task->BuildFrame(FSendBuffer);
    // A negative result (no request) sends nothing.
    if (n > 0)
        FLink->Send(FSendBuffer, size_t(n));
}

void TTaskCollector::HandleFrame(const uint8_t *frame, size_t)
{
    TDAO *link = FLink.get();
    if (link->State() != lsConnected)
        return;
    CallScope scope(this);

    // Pump first, so the current task is settled before the frame is judged.
    Pump();
    // A callback may have closed or replaced the link: the frame is then
    // stale (or gone with its receive buffer).
    if (FLink.get() != link || link->State() != lsConnected)
        return;
    // Any frame proves the line alive.
    FLinkTimer.stop();
    FLinkTimer.start();

    // A ready frame asks for the next request: the current one is built again, counting an
    // attempt, or a ready frame is returned when idle.
    if (FrameCommand(frame) == 0) {
        if (FCurrent)
            SendTask(FCurrent);
        else
            link->Send(kReadyFrame, sizeof kReadyFrame);
        return;
    }
    TProgTask *task = FCurrent;
    if (!task)
        return;

    QString text;
    const TTaskState state = task->MatchAnswer(frame, text);
    // ParseAnswer may have run code that finished or replaced the current task.
    if (FCurrent != task)
        return;
    switch (state) {
    case tsFailed:
        FailTask(task, text);
        break;
    case tsDone:
        FinishTask(task, tsDone, QStringLiteral("Готово: ") + task->Caption() + QStringLiteral("."));
        break;
    default:
        // With the default MaxAttempts of 5, a sixth request whose answer is not final fails the
        // task; a confirmed chunk resets Attempts to 0.
        if ((task->Attempts() != 0 && task->Attempts() > task->MaxAttempts())
            || task->Requests() > task->MaxRequests()) {
            FailTask(task, QStringLiteral("истекло количество попыток выполнить команду"));
        } else if (task->Attempts() == 0) {
            // A confirmed chunk: the next one gets the full time again.
            FAnswerTimer.stop();
            FAnswerTimer.start();
        }
        break;
    }
}

void TTaskCollector::OnAnswerTimer()
{
    CallScope scope(this);
    // Fails only when the task's timeout is no longer than the one the timer was armed with.
    if (LinkState() == lsConnected && FCurrent && FCurrent->AnswerTimeout() <= FAnswerTimeout)
        FailTask(FCurrent, QStringLiteral("истекло время ожидания ответа на команду"));
}

void TTaskCollector::FinishTask(TProgTask *task, TTaskState state, const QString &text)
{
    CallScope scope(this);
    const bool wasBusy = FBusy;
    // With Pump blocked, the result is logged before the next task starts.
    FBusy = true;
    QString result;
    task->SetState(state, text, result);
    Log(result);
    FBusy = wasBusy;
    Pump();
    // Removed after Pump, which already skipped it because its state is final.
    RemoveTask(task);
}

void TTaskCollector::FailTask(TProgTask *task, const QString &reason)
{
    FinishTask(task, tsFailed, QStringLiteral("Ошибка: %1 (%2).").arg(reason, task->Caption()));
}

void TTaskCollector::RemoveTask(TProgTask *task)
{
    const auto it = std::find_if(FQueue.begin(), FQueue.end(),
                                 [task](const std::unique_ptr<TProgTask> &t) { return t.get() == task; });
    if (it == FQueue.end())
        return;
    std::unique_ptr<TProgTask> removed = std::move(*it);
    FQueue.erase(it);
    if (FCurrent == task)
        FCurrent = nullptr;
    // At depth 0 the task is destroyed on return.
    if (FCallDepth > 0)
        FDropped.push_back(std::move(removed));
}

void TTaskCollector::ClearQueue()
{
    FAnswerTimer.stop();
    FCurrent = nullptr;
    std::vector<std::unique_ptr<TProgTask>> tasks;
    tasks.swap(FQueue);
    // Outside any call the tasks die with the local vector, with no state callback.
    if (FCallDepth > 0) {
        for (auto &task : tasks)
            FDropped.push_back(std::move(task));
    }
}

void TTaskCollector::Log(const QString &text)
{
    if (text.isEmpty() || !FOnLog)
        return;
    const LogHandler handler = FOnLog;
    handler(this, text);
}

void TTaskCollector::Connect()
{
    if (LinkState() != lsDisconnected)
        return;
    const QString port = FPortName ? FPortName() : QString();
    // A device path is a full address already.
    FLink->SetConnectionName(port.startsWith(QLatin1Char('/')) ? port : QStringLiteral("//./") + port);
    if (FLink->Connect()) {
        FLinkTimer.setInterval(FLinkTimeout);
        // A device that stays silent is disconnected when the link timer fires.
        FLinkTimer.start();
    }
}

void TTaskCollector::OnLinkTimer()
{
    CallScope scope(this);
    const TLinkState state = LinkState();
    if (state == lsConnecting || state == lsConnected) {
        Log(QStringLiteral("Timeout - нет связи либо поток данных неопознан"));
        Disconnect();
    }
}

void TTaskCollector::Disconnect()
{
    const TLinkState state = LinkState();
    if (state != lsConnecting && state != lsConnected)
        return;
    FLinkTimer.stop();
    ClearQueue();
    // The device expects the line at the idle rate before it closes.
    SetBaudRate(kIdleBaudRate);
    FLink->Disconnect();
}

void TTaskCollector::SetBaudRate(int baudRate)
{
    FBaudRate = baudRate;
    FLink->SetBaudRate(baudRate);
}

void TTaskCollector::OnLineLost(const QString &reason)
{
    CallScope scope(this);
    TDAO *link = FLink.get();
    // Nothing queued after the running task may start on a dead line.
    TProgTask *task = FCurrent && FCurrent->State() == tsRunning ? FCurrent : nullptr;
    for (auto &queued : FQueue) {
        if (queued.get() != task)
            FDropped.push_back(std::move(queued));
    }
    // The entries moved out above are null and are erased here.
    FQueue.erase(std::remove(FQueue.begin(), FQueue.end(), nullptr), FQueue.end());
    if (!reason.isEmpty())
        Log(QStringLiteral("Ошибка порта: ") + reason);
    if (task)
        FailTask(task, LineLostText());
    else
        Log(QStringLiteral("Ошибка: ") + LineLostText() + QStringLiteral("."));
    // The task's callback may have disconnected or replaced the link.
    if (FLink.get() == link)
        Disconnect();
}

void TTaskCollector::ResetLink()
{
    ClearQueue();
    MakeLink();
}

void TTaskCollector::SetMaxPacketSize(uint32_t size)
{
    // Sizes above kMaxPacketSizeLimit are stored as the limit.
    if (size != FMaxPacketSize)
        FMaxPacketSize = std::min(size, kMaxPacketSizeLimit);
}

} // namespace vrs
