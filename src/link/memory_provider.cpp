#include "link/memory_provider.h"

#include <QTimer>

namespace vrs {

TDAO::ProviderFactory TMemoryLine::Factory()
{
    std::shared_ptr<TMemoryLine> self = shared_from_this();
    return [self](TDAO *owner) { return std::make_unique<TMemoryProvider>(owner, self); };
}

void TMemoryLine::Deliver(const QByteArray &bytes)
{
    if (m_connected && !bytes.isEmpty())
        m_connected->Owner()->Receive(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

void TMemoryLine::Post(const QByteArray &bytes)
{
    QTimer::singleShot(0, this, [this, bytes] { Deliver(bytes); });
}

void TMemoryLine::Fail(const QString &reason)
{
    if (m_connected)
        m_connected->Owner()->LineLost(reason);
}

TMemoryProvider::TMemoryProvider(TDAO *owner, std::shared_ptr<TMemoryLine> line)
    : TprDataProvider(owner), m_line(std::move(line))
{
}

TMemoryProvider::~TMemoryProvider()
{
    Disconnect();
}

QString TMemoryProvider::GetDisplayName() const
{
    return m_name.mid(m_name.lastIndexOf(QLatin1Char('/')) + 1);
}

bool TMemoryProvider::Connect(QString &reason)
{
    m_line->connections << QStringLiteral("%1 %2").arg(m_name).arg(BaudRate());
    if (!m_line->m_refusal.isEmpty()) {
        reason = m_line->m_refusal;
        return false;
    }
    m_line->m_connected = this;
    return true;
}

void TMemoryProvider::Disconnect()
{
    if (m_line->m_connected == this)
        m_line->m_connected = nullptr;
}

void TMemoryProvider::Send(const uint8_t *data, size_t count)
{
    if (m_line->m_connected != this)
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(count));
    m_line->sent << bytes;
    if (m_line->onSend) {
        const TMemoryLine::SendHandler handler = m_line->onSend;
        handler(bytes);
    }
}

void TMemoryProvider::SetBaudRate(int baudRate)
{
    TprDataProvider::SetBaudRate(baudRate);
    if (m_line->m_connected == this)
        m_line->rateChanges << baudRate;
}

} // namespace vrs
