/*
 * Adapts a TCommPort to the provider interface used by TDAO. Bare names such as COM3 get the //./
 * prefix. Connect opens the port and routes its incoming bytes and line errors to the owning TDAO.
 * Disconnect detaches those callbacks, drops the lines and closes the port, and Send logs outgoing
 * bytes as hex before writing them.
 */
#include "link/com_provider.h"

#include "link/log_sink.h"
#include "transport/comm32.h"
#include "transport/comms_error.h"

namespace vrs {

TComProvider::TComProvider(TDAO *owner)
    : TComProvider(owner, std::make_unique<TComm32>())
{
}

TComProvider::TComProvider(TDAO *owner, std::unique_ptr<TCommPort> port)
    : TprDataProvider(owner)
    , FPort(std::move(port))
{
    // Set once here; Connect sets only parity and baud rate.
    FPort->SetFlowControl(TCommFlowControl::None);
    FPort->SetEventChar(0);
}

TComProvider::~TComProvider()
{
    Disconnect();
}

std::unique_ptr<TprDataProvider> TComProvider::Create(TDAO *owner)
{
    return std::make_unique<TComProvider>(owner);
}

QString TComProvider::GetConnectionName() const
{
    return FPort->PortName();
}

QString TComProvider::GetDisplayName() const
{
    const QString name = FPort->PortName();
    // With no '/', lastIndexOf gives -1, so mid(0) returns the whole name: COM3 stays COM3.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

void TComProvider::SetConnectionName(const QString &name)
{
    if (name == FPort->PortName())
        return;
    if (!name.isEmpty() && name.at(0) != QLatin1Char('/'))
        FPort->SetPortName(QStringLiteral("//./") + name);
    else
        FPort->SetPortName(name);
}

void TComProvider::SetPortName(const QString &name)
{
    // Always prefixes, so it expects a bare name such as COM3.
    SetConnectionName(QStringLiteral("//./") + name);
}

bool TComProvider::Connect(QString &reason)
{
    FPort->SetParity(TCommParity::None);
    FPort->SetBaudRate(BaudRate());
    try {
        // Open can fail by returning false or by throwing ECommsError; each path yields its own
        // reason.
        if (!FPort->Open()) {
            reason = QStringLiteral("Не удалось подключиться к ") + GetDisplayName();
            return false;
        }
    } catch (const ECommsError &e) {
        reason = QStringLiteral("Ошибка подключения к ") + GetDisplayName() + QStringLiteral(": ")
                 + e.Message();
        return false;
    }
    FPort->SetLine(TCommLine::SetRts);
    FPort->SetLine(TCommLine::ClearDtr);
    TDAO *owner = Owner();
    // The callbacks capture the owner, not this provider; Disconnect clears them before closing so
    // no bytes reach the owner afterwards.
    FPort->SetOnReceiveData([owner](const uint8_t *data, size_t count) { owner->Receive(data, count); });
    FPort->SetOnLineError([owner](const QString &reason) { owner->LineLost(reason); });
    return true;
}

void TComProvider::SetBaudRate(int baudRate)
{
    TprDataProvider::SetBaudRate(baudRate);
    // A closed port is left alone; Connect applies the stored rate when it opens.
    if (FPort->Connected() && FPort->BaudRate() != baudRate)
        FPort->SetBaudRate(baudRate);
}

void TComProvider::Disconnect()
{
    // Cleared even when the port was never opened.
    FPort->SetOnReceiveData(nullptr);
    FPort->SetOnLineError(nullptr);
    if (!FPort->Connected())
        return;
    try {
        FPort->SetLine(TCommLine::ClearRts);
        FPort->SetLine(TCommLine::ClearDtr);
        FPort->PurgeOutput();
        FPort->PurgeInput();
        FPort->Close();
    } catch (const ECommsError &e) {
        Owner()->Log(QStringLiteral("Ошибка отключения COM-порта: ") + e.Message());
    }
    // A port left open here could never be opened again ("already open").
    if (FPort->Connected()) {
        try {
            FPort->Close();
        } catch (const ECommsError &) {
        }
    }
}

void TComProvider::Send(const uint8_t *data, size_t count)
{
    if (!FPort->Connected())
        return;
    // Logged only when the owner has a traffic log.
    if (LogSink *log = Owner()->TrafficLog())
        log->WriteLog(QStringLiteral("PC:  ") + BytesToHex(data, count));
    FPort->Write(data, count);
}

} // namespace vrs
