#include "programmer/transfer_progress.h"

#include <QLocale>

#include <cmath>

namespace vrs {

namespace {

// A rate measured over less than this is mostly noise.
constexpr qint64 kMinStretchMs = 300;

QString RateText(double bytesPerSecond)
{
    const QLocale ru(QLocale::Russian);
    if (bytesPerSecond < 1024)
        return ru.toString(qRound64(bytesPerSecond)) + QStringLiteral(" Б/с");
    return ru.toString(bytesPerSecond / 1024, 'f', 1) + QStringLiteral(" КиБ/с");
}

QString DurationText(qint64 seconds)
{
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    const QString ms = QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return h == 0 ? ms : QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace

void TransferProgress::Update(qint64 done, qint64 total, qint64 nowMs)
{
    if (total <= 0) {
        Clear();
        return;
    }
    done = qBound(qint64(0), done, total);
    if (total != m_total || done < m_done || m_finished) {
        Clear();
        m_total = total;
    }
    m_done = done;
    m_samples.push_back({nowMs, done});
    while (m_samples.size() > 2 && nowMs - m_samples.front().ms > kRateWindowMs)
        m_samples.pop_front();
}

void TransferProgress::Finish()
{
    if (m_total <= 0)
        m_total = 1;
    m_done = m_total;
    m_finished = true;
    m_samples.clear();
}

void TransferProgress::Clear()
{
    m_samples.clear();
    m_done = 0;
    m_total = 0;
    m_finished = false;
}

double TransferProgress::Rate() const
{
    if (m_samples.size() < 2)
        return 0;
    const Sample &first = m_samples.front();
    const Sample &last = m_samples.back();
    const qint64 ms = last.ms - first.ms;
    if (ms < kMinStretchMs)
        return 0;
    return double(last.done - first.done) * 1000.0 / double(ms);
}

qint64 TransferProgress::SecondsLeft() const
{
    const double rate = Rate();
    if (rate <= 0)
        return -1;
    return qint64(std::ceil(double(m_total - m_done) / rate));
}

QString TransferProgress::Text() const
{
    if (m_finished)
        return QStringLiteral("Готово");
    if (m_total <= 0)
        return QString();
    const QLocale ru(QLocale::Russian);
    QString text = QStringLiteral("%1 из %2 байт").arg(ru.toString(m_done), ru.toString(m_total));
    const double rate = Rate();
    if (rate > 0)
        text += QStringLiteral(", ") + RateText(rate) + QStringLiteral(", осталось ")
            + DurationText(SecondsLeft());
    return text;
}

} // namespace vrs
