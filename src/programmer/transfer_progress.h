#pragma once

#include <QString>
#include <QtGlobal>

#include <deque>

namespace vrs {

// The figures shown for a running transfer: bytes done of the total, the
// rate over the last few seconds and the time left at that rate.  Fed with
// the controller's progress and a monotonic clock; the programmer window
// and vrs5ctl show its text.
class TTransferProgress {
public:
    // done of total bytes at nowMs.  Within one transfer the figure never
    // goes back; a different total, or a smaller figure, starts a new one
    // (a write job reads the stored set first, then writes the new one).
    // A total of 0 means no transfer: the figures are cleared.
    void Update(qint64 done, qint64 total, qint64 nowMs);
    // The job ended well: the figures stay full and the text is "Готово".
    void Finish();
    void Clear();

    qint64 Done() const { return FDone; }
    qint64 Total() const { return FTotal; }
    bool Active() const { return FTotal > 0; }
    bool Finished() const { return FFinished; }
    // Bytes per second over the last few seconds; 0 until there is a
    // measurable stretch.
    double Rate() const;
    // At the present rate; -1 while the rate is unknown.
    qint64 SecondsLeft() const;
    // "12 288 из 65 544 байт, 1,2 КиБ/с, осталось 0:46"; "Готово" after
    // Finish; empty without a transfer.
    QString Text() const;

    // The window the rate is measured over.
    static constexpr qint64 kRateWindowMs = 5000;

private:
    struct TSample {
        qint64 ms;
        qint64 done;
    };
    std::deque<TSample> FSamples;
    qint64 FDone = 0;
    qint64 FTotal = 0;
    bool FFinished = false;
};

} // namespace vrs
