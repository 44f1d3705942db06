/*
 * Drives one link through Disconnected, Connecting, Connected and Disconnecting over a provider
 * from the factory, and feeds received bytes to FReceiver. State handlers may destroy the TDAO, so
 * callers copy the handler first and check a shared alive flag before touching members again.
 */
#include "link/dao.h"

namespace vrs {

TDAO::TDAO(const ProviderFactory &createProvider, QObject *parent)
    : QObject(parent)
    , FProvider(createProvider(this))
{
}

TDAO::~TDAO()
{
    *FAlive = false;
    FOnStateChange = nullptr;
    FOnLineLost = nullptr;
    FOnLog = nullptr;
    // Handlers are cleared first, so a provider teardown that logs, as TComProvider's does,
    // reaches no handler.
    FProvider.reset();
}

void TDAO::SetState(TLinkState state)
{
    if (state == FState)
        return;
    FState = state;
    if (FOnStateChange) {
        // The handler may destroy this link.
        const StateHandler handler = FOnStateChange;
        handler(this, state);
    }
}

void TDAO::LineLost(const QString &reason)
{
    // A line loss during Disconnecting or Disconnected is not reported.
    if ((FState != lsConnecting && FState != lsConnected) || !FOnLineLost)
        return;
    const LineLostHandler handler = FOnLineLost;
    handler(this, reason);
}

void TDAO::Log(const QString &text)
{
    if (text.isEmpty() || !FOnLog)
        return;
    const LogHandler handler = FOnLog;
    handler(this, text);
}

void TDAO::SetTrafficLog(LogSink *sink)
{
    FTraffic = sink;
    FReceiver.SetLogSink(sink);
}

bool TDAO::Connect()
{
    // Already connecting, connected or disconnecting also returns true.
    if (FState != lsDisconnected)
        return true;
    const std::shared_ptr<bool> alive = FAlive;
    SetState(lsConnecting);
    if (!*alive)
        return false;
    // Cleared so bytes from an earlier session do not mix with the new one.
    FReceiver.ClearBuffer();

    QString reason;
    bool connected = false;
    try {
        connected = FProvider->Connect(reason);
    } catch (...) {
        // Whatever went wrong, the link must not stay "connecting" with no
        // transport under it.
        if (*alive)
            SetState(lsDisconnected);
        throw;
    }
    // State stays Connecting here; Receive moves it to Connected on the first accepted bytes.
    if (connected)
        return true;
    SetState(lsDisconnected);
    if (!*alive)
        return false;
    QString text = QStringLiteral("Не удалось подключиться к устройству");
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    Log(text);
    return false;
}

void TDAO::Disconnect()
{
    if (FState != lsConnecting && FState != lsConnected)
        return;
    const std::shared_ptr<bool> alive = FAlive;
    SetState(lsDisconnecting);
    if (!*alive)
        return;
    FProvider->Disconnect();
    SetState(lsDisconnected);
}

void TDAO::Send(const uint8_t *data, size_t count)
{
    FProvider->Send(data, count);
}

void TDAO::Receive(const uint8_t *data, size_t count)
{
    // Bytes the receiver would refuse neither advance the state nor get passed on.
    if (!FReceiver.WillAccept(count))
        return;
    if (FState == lsConnecting) {
        const std::shared_ptr<bool> alive = FAlive;
        SetState(lsConnected);
        if (!*alive)
            return;
    }
    FReceiver.Receive(data, count);
}

} // namespace vrs
