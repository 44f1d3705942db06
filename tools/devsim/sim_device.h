#pragma once

#include "device_options.h"
#include "device_state.h"
#include "pty_port.h"
#include "request_reader.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>

namespace vrs::devsim {

// The simulated device: a pseudo-terminal, the exchange driven by ready
// frames, the command set over TDeviceState, and the faults of its options.
//
// A request is answered only when the device has sent a ready frame since
// its last answer, and a byte-identical repeat that follows the request just
// answered is ignored.  The host sends a task's first request unprompted and
// repeats it when it meets a ready frame that crossed it; a device answering
// both would confirm a chunk twice and break a multi-chunk transfer.  For the
// same reason a new ready frame waits for the host's reply to the last one:
// every ready frame sent while a request is on its way brings one more copy.
class TSimDevice : public QObject {
    Q_OBJECT
public:
    explicit TSimDevice(const TDeviceOptions &options, QObject *parent = nullptr);
    ~TSimDevice() override;

    // Opens the terminal and starts sending ready frames.
    bool Start(QString *error);
    QString PortPath() const { return FPort.SlavePath(); }

    TDeviceState &State() { return FState; }
    const TDeviceState &State() const { return FState; }
    const QList<TCommandRecord> &Commands() const { return FCommands; }
    bool IsSilent() const { return FSilent; }

signals:
    // After every request the device received, whatever became of it.
    void RequestHandled(const vrs::devsim::TCommandRecord &record);

private:
    struct TPiece {
        QByteArray bytes;
        int pauseBeforeMs = 0;
    };

    void OnReceived(const QByteArray &bytes);
    void OnFrame(const uint8_t *frame, size_t size);
    void HandleRequest(const QByteArray &request);
    void Record(TCommandRecord record, const QString &outcome);
    bool IsDropped(int number) const;
    void SendNoise(int count);

    void SendFrame(uint8_t command, const QByteArray &data, int delayMs);
    void PumpOutput();
    void OnReadyTimer();
    void ArmReadyTimer();
    double NowMs() const { return double(FClock.nsecsElapsed()) / 1e6; }

    TDeviceOptions FOptions;
    TDeviceState FState;
    TPtyPort FPort;
    TRequestReader FReader;

    QTimer FReadyTimer;
    QTimer FOutputTimer;
    QElapsedTimer FClock;
    std::deque<TPiece> FOutput;
    double FLineFreeAtMs = 0;   // when paced output may continue
    bool FPauseTaken = false;   // the front piece's pause has been served
    uint32_t FJunkSeed = 0x1234567u;

    bool FReadySinceAnswer = false;
    bool FAwaitingReply = false;  // a ready frame has had no reply yet
    double FLastActivityMs = 0;   // last ready frame sent or byte received
    QByteArray FLastAnswered;   // cleared by any other frame from the host
    int FRequestNumber = 0;
    int FAnswered = 0;
    double FFirstPacketQueryMs = -1;
    bool FSilent = false;
    QList<TCommandRecord> FCommands;
};

} // namespace vrs::devsim
