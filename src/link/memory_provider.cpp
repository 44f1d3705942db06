/*
 * Couples links to a scripted line. A provider that connects registers itself on the shared line,
 * which then passes delivered bytes to its owner's Receive and failures to its owner's LineLost.
 * Each Send from the registered provider is recorded and handed to onSend.
 */
#include "link/memory_provider.h"

#include <QTimer>

namespace vrs {

TDAO::ProviderFactory TMemoryLine::Factory()
{
    // Needs the line to be held by a shared_ptr; each provider keeps a reference, so the line
    // lives as long as any of them.
    std::shared_ptr<TMemoryLine> self = shared_from_this();
    return [self](TDAO *owner) { return std::make_unique<TMemoryProvider>(owner, self); };
}

void TMemoryLine::Deliver(const QByteArray &bytes)
{
    if (FConnected && !bytes.isEmpty())
        FConnected->Owner()->Receive(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

void TMemoryLine::Post(const QByteArray &bytes)
{
    // The bytes are copied into the lambda, and whether a link is connected is checked when it
    // runs, not now.
    QTimer::singleShot(0, this, [this, bytes] { Deliver(bytes); });
}

void TMemoryLine::Fail(const QString &reason)
{
    if (FConnected)
        FConnected->Owner()->LineLost(reason);
}

TMemoryProvider::TMemoryProvider(TDAO *owner, std::shared_ptr<TMemoryLine> line)
    : TprDataProvider(owner), FLine(std::move(line))
{
}

TMemoryProvider::~TMemoryProvider()
{
    Disconnect();
}

QString TMemoryProvider::GetDisplayName() const
{
    return FName.mid(FName.lastIndexOf(QLatin1Char('/')) + 1);
}

bool TMemoryProvider::Connect(QString &reason)
{
    // Recorded before the refusal check, so refused attempts are listed too.
    FLine->connections << QStringLiteral("%1 %2").arg(FName).arg(BaudRate());
    if (!FLine->FRefusal.isEmpty()) {
        reason = FLine->FRefusal;
        return false;
    }
    FLine->FConnected = this;
    return true;
}

void TMemoryProvider::Disconnect()
{
    if (FLine->FConnected == this)
        FLine->FConnected = nullptr;
}

void TMemoryProvider::Send(const uint8_t *data, size_t count)
{
    if (FLine->FConnected != this)
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(count));
    FLine->sent << bytes;
    if (FLine->onSend) {
        const TMemoryLine::SendHandler handler = FLine->onSend;
        handler(bytes);
    }
}

void TMemoryProvider::SetBaudRate(int baudRate)
{
    TprDataProvider::SetBaudRate(baudRate);
    if (FLine->FConnected == this)
        FLine->rateChanges << baudRate;
}

} // namespace vrs
