#pragma once

#include "link/dao.h"
#include "link/frame.h"
#include "link/task.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace vrs {

class LogSink;

// Runs programmer tasks one after another over a link.  The device drives
// the exchange: every ready frame it sends is answered with the running
// task's request, or echoed when there is nothing to do; only a task's first
// request goes out on its own, SendDelay after the task starts.
//
// Everything runs on the GUI thread.  Callbacks (the owner's and the tasks')
// may add tasks, disconnect or reset the link; a task is never destroyed
// while one of its own callbacks runs.
class TTaskCollector : public QObject {
    Q_OBJECT
public:
    using LogHandler = std::function<void(QObject *sender, const QString &text)>;
    using QueueHandler = std::function<void(QObject *sender)>;
    using LinkStateHandler = std::function<void(QObject *sender, TLinkState state)>;
    using PortNameSource = std::function<QString()>;

    static constexpr int kSendDelay = 50;
    static constexpr int kLinkTimeout = 1000000;
    // Largest packet size kept; transfer tasks bound their chunks further.
    static constexpr uint32_t kMaxPacketSizeLimit = uint32_t(kRequestBufferSize);

    // A link over the serial provider.
    explicit TTaskCollector(QObject *parent = nullptr);
    // Text of a link whose transport failed: the running task fails with it
    // and the link is closed at once.
    static QString LineLostText() { return QStringLiteral("связь с устройством потеряна"); }
    // A link over another provider.
    explicit TTaskCollector(TDAO::ProviderFactory createProvider, QObject *parent = nullptr);
    // Disconnects first; queued tasks are destroyed without callbacks.
    ~TTaskCollector() override;

    // The owner's callbacks.  Log lines come from the collector and from the
    // link (sender is then the link object); empty lines are not passed on.
    void SetOnLog(LogHandler handler) { FOnLog = std::move(handler); }
    void SetOnQueueStart(QueueHandler handler) { FOnQueueStart = std::move(handler); }
    void SetOnQueueFinish(QueueHandler handler) { FOnQueueFinish = std::move(handler); }
    void SetOnLinkStateChange(LinkStateHandler handler) { FOnLinkStateChange = std::move(handler); }
    // Asked for the selected port name at the moment of connecting.
    void SetPortNameSource(PortNameSource source) { FPortName = std::move(source); }
    // Traffic log of this link and of every later one; null for none.
    void SetTrafficLog(LogSink *sink);

    // The queue owns the task from now on.  A given callback becomes the
    // task's state callback.  Returns the task.
    TProgTask *AddTask(std::unique_ptr<TProgTask> task,
                       TProgTask::StateChangeHandler onStateChange = {});
    // Starts the first waiting task unless one is running; raises the queue
    // callbacks.
    void Pump();

    // Opens the link to the selected port, only when disconnected.
    void Connect();
    // Only when connecting or connected: drops every task without callbacks,
    // sets the line (and the open port) to the idle rate, closes the link.
    void Disconnect();
    // Drops every task and puts a fresh link in place of the current one.
    void ResetLink();

    // Line speed of the next connection, and of the open one at once.  It
    // belongs to this collector's connection and survives ResetLink;
    // Disconnect leaves it at the idle rate.
    void SetBaudRate(int baudRate);
    int BaudRate() const { return FBaudRate; }

    // Stores min(size, 16393); transfer tasks bound their chunks from it.
    void SetMaxPacketSize(uint32_t size);
    uint32_t MaxPacketSize() const { return FMaxPacketSize; }
    TLinkState LinkState() const { return FLink->State(); }
    TDAO *Link() const { return FLink.get(); }
    TProgTask *CurrentTask() const { return FCurrent; }
    // Tasks held by the queue, finished ones not yet removed included.
    int QueueCount() const { return int(FQueue.size()); }

    // Intervals, shortened by tests; the defaults are the protocol's.
    void SetSendDelay(int ms);
    int SendDelay() const { return FSendTimer.interval(); }
    // Answer time-outs run for the task's AnswerTimeout times this factor.
    void SetAnswerTimeoutScale(double scale) { FAnswerScale = scale; }
    double AnswerTimeoutScale() const { return FAnswerScale; }
    void SetLinkTimeout(int ms) { FLinkTimeout = ms; }
    int LinkTimeout() const { return FLinkTimeout; }

private:
    class CallScope;

    void MakeLink();
    void StartTask(TProgTask *task);
    void SendTask(TProgTask *task);
    void HandleFrame(const uint8_t *frame, size_t size);
    void FinishTask(TProgTask *task, TTaskState state, const QString &text);
    void FailTask(TProgTask *task, const QString &reason);
    void ClearQueue();
    void RemoveTask(TProgTask *task);
    void Log(const QString &text);
    void OnSendTimer();
    void OnAnswerTimer();
    void OnLinkTimer();
    void OnLineLost(const QString &reason);

    TDAO::ProviderFactory FCreateProvider;
    std::unique_ptr<TDAO> FLink;
    QTimer FLinkTimer;
    QTimer FAnswerTimer;
    QTimer FSendTimer;
    std::vector<std::unique_ptr<TProgTask>> FQueue;
    // Tasks dropped while a call into the collector was under way; destroyed
    // once the outermost call returns.
    std::vector<std::unique_ptr<TProgTask>> FDropped;
    int FCallDepth = 0;
    TProgTask *FCurrent = nullptr;
    uint8_t FSendBuffer[kRequestBufferSize] = {};
    uint32_t FMaxPacketSize = 1024;
    int FBaudRate = kConnectBaudRate;
    bool FBusy = false;

    // The task's AnswerTimeout the answer timer was set for.
    uint32_t FAnswerTimeout = 0;
    double FAnswerScale = 1.0;
    int FLinkTimeout = kLinkTimeout;

    LogHandler FOnLog;
    QueueHandler FOnQueueStart;
    QueueHandler FOnQueueFinish;
    LinkStateHandler FOnLinkStateChange;
    PortNameSource FPortName;
    LogSink *FTraffic = nullptr;
};

} // namespace vrs
