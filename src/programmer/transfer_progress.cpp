/*
 * Turns a stream of reports of bytes done, total bytes and time into the figures a transfer shows.
 * Update keeps a short deque of timed samples and drops the oldest once they span more than the
 * rate window, though it always keeps two. Rate compares the first and last sample, SecondsLeft
 * divides the bytes still to go by that rate, and Text joins the counts, the rate and the time
 * left. Finish and Clear empty the samples, so a new transfer never inherits an old rate.
 */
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
    // For example, 3725 s gives h=1, m=2, s=5, shown as "1:02:05"; 46 s has no hours and is shown
    // as "0:46".
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    const QString ms = QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return h == 0 ? ms : QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace

void TTransferProgress::Update(qint64 done, qint64 total, qint64 nowMs)
{
    if (total <= 0) {
        Clear();
        return;
    }
    // A figure above the total is held at the total, and one below zero at zero.
    done = qBound(qint64(0), done, total);
    // A different total, a figure that went back, or a report arriving after Finish each start the
    // figures afresh.
    if (total != FTotal || done < FDone || FFinished) {
        Clear();
        FTotal = total;
    }
    FDone = done;
    FSamples.push_back({nowMs, done});
    // Two samples are always kept, so a rate can still be measured when reports come further apart
    // than the window.
    while (FSamples.size() > 2 && nowMs - FSamples.front().ms > kRateWindowMs)
        FSamples.pop_front();
}

void TTransferProgress::Finish()
{
    if (FTotal <= 0)
        FTotal = 1;
    FDone = FTotal;
    FFinished = true;
    FSamples.clear();
}

void TTransferProgress::Clear()
{
    FSamples.clear();
    FDone = 0;
    FTotal = 0;
    FFinished = false;
}

double TTransferProgress::Rate() const
{
    if (FSamples.size() < 2)
        return 0;
    const TSample &first = FSamples.front();
    const TSample &last = FSamples.back();
    const qint64 ms = last.ms - first.ms;
    // Over a stretch this short no rate is given, and Text then leaves out both the rate and the
    // time left.
    if (ms < kMinStretchMs)
        return 0;
    return double(last.done - first.done) * 1000.0 / double(ms);
}

qint64 TTransferProgress::SecondsLeft() const
{
    const double rate = Rate();
    if (rate <= 0)
        return -1;
    // Rounded up: for example, 1000 bytes to go at 300 B/s is 3.33 s, shown as 4 s.
    return qint64(std::ceil(double(FTotal - FDone) / rate));
}

QString TTransferProgress::Text() const
{
    // Checked before the total, so a finished transfer reads "Готово" even though Finish set the
    // total itself.
    if (FFinished)
        return QStringLiteral("Готово");
    if (FTotal <= 0)
        return QString();
    const QLocale ru(QLocale::Russian);
    QString text = QStringLiteral("%1 из %2 байт").arg(ru.toString(FDone), ru.toString(FTotal));
    const double rate = Rate();
    if (rate > 0)
        text += QStringLiteral(", ") + RateText(rate) + QStringLiteral(", осталось ")
            + DurationText(SecondsLeft());
    return text;
}

} // namespace vrs
