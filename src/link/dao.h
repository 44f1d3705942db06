#pragma once

#include "link/frame.h"
#include "link/provider.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vrs {

class LogSink;

enum TLinkState : uint8_t {
    lsConnecting = 0,    // opened, nothing received yet
    lsConnected = 1,
    lsDisconnecting = 2,
    lsDisconnected = 3,
};

// A link to a device: one transport provider, the frame receiver and the
// link state.  Lives on the GUI thread; every callback runs there.  It may be
// destroyed from inside any of its own callbacks.
class TDAO : public QObject {
    Q_OBJECT
public:
    using ProviderFactory = std::function<std::unique_ptr<TprDataProvider>(TDAO *owner)>;
    using FrameHandler = TFrameReceiver::FrameHandler;
    using LogHandler = std::function<void(QObject *sender, const QString &text)>;
    using StateHandler = std::function<void(TDAO *link, TLinkState state)>;
    using LineLostHandler = std::function<void(TDAO *link, const QString &reason)>;

    explicit TDAO(const ProviderFactory &createProvider, QObject *parent = nullptr);
    // Destroys the provider, which disconnects it.
    ~TDAO() override;

    TprDataProvider *Provider() const { return FProvider.get(); }
    TLinkState State() const { return FState; }

    void SetConnectionName(const QString &name) { FProvider->SetConnectionName(name); }

    // True at once unless disconnected.  Otherwise connecting, and on a
    // refusal back to disconnected with "Не удалось подключиться к
    // устройству[: reason]" logged.  Connected follows with the first bytes.
    bool Connect();
    // Only while connecting or connected: disconnecting, then disconnected.
    void Disconnect();
    void Send(const uint8_t *data, size_t count);
    void SetBaudRate(int baudRate) { FProvider->SetBaudRate(baudRate); }
    // A received chunk: the first one makes the link connected, then its
    // frames go to OnFrame in stream order.
    void Receive(const uint8_t *data, size_t count);
    // Reports a change only.
    void SetState(TLinkState state);
    // From the provider: the transport failed while connecting or connected.
    // Passed to OnLineLost; the link itself stays as it is until the owner
    // disconnects it.
    void LineLost(const QString &reason);

    // Frame pointer valid only during the call.
    void SetOnFrame(FrameHandler handler) { FReceiver.SetHandler(std::move(handler)); }
    void SetOnLog(LogHandler handler) { FOnLog = std::move(handler); }
    void SetOnStateChange(StateHandler handler) { FOnStateChange = std::move(handler); }
    void SetOnLineLost(LineLostHandler handler) { FOnLineLost = std::move(handler); }
    // Where the traffic lines ("Dev: ", "PC:  ") go; null for none.
    void SetTrafficLog(LogSink *sink);
    LogSink *TrafficLog() const { return FTraffic; }
    // A status line through OnLog with this link as sender; empty texts are
    // dropped.
    void Log(const QString &text);

    int ReadPos() const { return FReceiver.ReadPos(); }
    int FillLevel() const { return FReceiver.FillLevel(); }

private:
    TFrameReceiver FReceiver;
    std::unique_ptr<TprDataProvider> FProvider;
    TLinkState FState = lsDisconnected;
    LogHandler FOnLog;
    StateHandler FOnStateChange;
    LineLostHandler FOnLineLost;
    LogSink *FTraffic = nullptr;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace vrs
