#include "sim_device.h"

#include "link/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vrs::devsim {

namespace {

// Quiet time after which a ready frame is taken as lost and another one sent.
constexpr double kReplyTimeoutMs = 250;

QByteArray BuildFrame(uint8_t command, const QByteArray &data)
{
    QByteArray frame(data.size() + qsizetype(kFrameOverhead) + 1, '\0');
    const size_t size = WriteFrame(reinterpret_cast<uint8_t *>(frame.data()), command,
                                   reinterpret_cast<const uint8_t *>(data.constData()),
                                   size_t(data.size()));
    frame.truncate(qsizetype(size));
    return frame;
}

} // namespace

TSimDevice::TSimDevice(const TDeviceOptions &options, QObject *parent)
    : QObject(parent), FOptions(options),
      FReader([this](const uint8_t *frame, size_t size) { OnFrame(frame, size); })
{
    FState.SetSerial(options.serial);
    FState.SetPacketSize(options.packetSize);
    if (options.configText)
        FState.StoreConfigText(*options.configText, !options.configBadCrc);

    connect(&FPort, &TPtyPort::Received, this, &TSimDevice::OnReceived);

    FReadyTimer.setSingleShot(true);
    FReadyTimer.setTimerType(Qt::PreciseTimer);
    connect(&FReadyTimer, &QTimer::timeout, this, &TSimDevice::OnReadyTimer);
    FOutputTimer.setSingleShot(true);
    FOutputTimer.setTimerType(Qt::PreciseTimer);
    FOutputTimer.setTimerType(Qt::PreciseTimer);
    connect(&FOutputTimer, &QTimer::timeout, this, &TSimDevice::PumpOutput);
    FClock.start();
}

TSimDevice::~TSimDevice() = default;

bool TSimDevice::Start(QString *error)
{
    if (!FPort.Open(error))
        return false;
    ArmReadyTimer();
    return true;
}

void TSimDevice::OnReceived(const QByteArray &bytes)
{
    // Ready frames go out only after a quiet line, so a request still
    // arriving is never crossed by one.
    FLastActivityMs = NowMs();
    ArmReadyTimer();
    FReader.Receive(bytes);
}

void TSimDevice::OnFrame(const uint8_t *frame, size_t size)
{
    FAwaitingReply = false;
    // A frame of Length 0 carries no command byte: nothing to do with it.
    if (FrameLength(frame) == 0 || FrameCommand(frame) == kCmdReady) {
        FLastAnswered.clear();
        return;
    }
    HandleRequest(QByteArray(reinterpret_cast<const char *>(frame), qsizetype(size)));
}

void TSimDevice::HandleRequest(const QByteArray &request)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(request.constData());
    const uint8_t command = FrameCommand(bytes);
    const uint8_t *data = FrameData(bytes);
    const size_t count = size_t(request.size()) - kFrameDataOffset - 1;

    if (FSilent) {
        Record(TDeviceState::Describe(command, data, count), QStringLiteral("silent"));
        return;
    }
    if (!FOptions.answerRepeats) {
        const bool repeat = request == FLastAnswered;
        FLastAnswered.clear();
        if (repeat) {
            Record(TDeviceState::Describe(command, data, count), QStringLiteral("ignored-repeat"));
            return;
        }
        if (!FReadySinceAnswer) {
            Record(TDeviceState::Describe(command, data, count), QStringLiteral("ignored-no-ready"));
            return;
        }
    }
    const int number = ++FRequestNumber;
    if (command == kCmdPacketSize && FOptions.loaderDelayMs > 0) {
        if (FFirstPacketQueryMs < 0)
            FFirstPacketQueryMs = NowMs();
        if (NowMs() - FFirstPacketQueryMs < FOptions.loaderDelayMs) {
            Record(TDeviceState::Describe(command, data, count), QStringLiteral("not-in-loader"));
            return;
        }
    }
    if (IsDropped(number)) {
        Record(TDeviceState::Describe(command, data, count), QStringLiteral("dropped"));
        return;
    }

    TCommandRecord record;
    const std::optional<QByteArray> answer = FState.Execute(command, data, count, &record);
    if (!answer) {
        Record(record, QStringLiteral("unanswered"));
        return;
    }
    SendFrame(command, *answer, FOptions.answerDelayMs);
    FReadySinceAnswer = false;
    FLastAnswered = request;
    ++FAnswered;
    Record(record, QStringLiteral("answered"));
    if (FOptions.noiseBytes > 0 && FAnswered == FOptions.noiseAfter)
        SendNoise(FOptions.noiseBytes);
    if (FOptions.silentAfter > 0 && FAnswered >= FOptions.silentAfter) {
        FSilent = true;
        FReadyTimer.stop();
    }
}

bool TSimDevice::IsDropped(int number) const
{
    if (FOptions.dropList.contains(number))
        return true;
    return FOptions.dropEvery > 0 && number % FOptions.dropEvery == 0;
}

void TSimDevice::SendNoise(int count)
{
    // Frame markers with lengths that promise more than ever comes, between
    // random bytes: the host has to wade through it all, never finding a
    // frame.
    QByteArray noise;
    noise.reserve(count);
    while (noise.size() < count) {
        FJunkSeed ^= FJunkSeed << 13;
        FJunkSeed ^= FJunkSeed >> 17;
        FJunkSeed ^= FJunkSeed << 5;
        if (FJunkSeed % 7 == 0)
            noise.append("\x5A\xA5\x55\xAA\x00\x30\x00\x00", 8);
        else
            noise.append(char(FJunkSeed & 0xFF));
    }
    noise.truncate(count);
    FOutput.push_back(TPiece{noise, 0});
    FReadyTimer.stop();
    PumpOutput();
}

void TSimDevice::Record(TCommandRecord record, const QString &outcome)
{
    record.outcome = outcome;
    FCommands.append(record);
    if (FOptions.verbose) {
        QString line = QStringLiteral("devsim: %1 (%2)")
                           .arg(TDeviceState::CommandName(record.code))
                           .arg(record.code);
        if (record.address)
            line += QStringLiteral(" address %1").arg(*record.address);
        if (record.size)
            line += QStringLiteral(" size %1").arg(*record.size);
        if (record.status)
            line += QStringLiteral(" status %1").arg(*record.status);
        line += QStringLiteral(": ") + outcome;
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
    emit RequestHandled(record);
}

void TSimDevice::SendFrame(uint8_t command, const QByteArray &data, int delayMs)
{
    QByteArray bytes;
    for (int i = 0; i < FOptions.junkBytes; ++i) {
        // xorshift; 0x5A is left out so junk never starts a frame marker.
        FJunkSeed ^= FJunkSeed << 13;
        FJunkSeed ^= FJunkSeed >> 17;
        FJunkSeed ^= FJunkSeed << 5;
        const char junk = char(FJunkSeed & 0xFF);
        bytes.append(junk == 0x5A ? char(0x00) : junk);
    }
    bytes.append(BuildFrame(command, data));

    const qsizetype piece = FOptions.splitSize > 0 ? FOptions.splitSize : bytes.size();
    for (qsizetype offset = 0; offset < bytes.size(); offset += piece) {
        const int pause = offset == 0 ? delayMs : FOptions.splitPauseMs;
        FOutput.push_back(TPiece{bytes.mid(offset, piece), pause});
    }
    FReadyTimer.stop();
    PumpOutput();
}

void TSimDevice::PumpOutput()
{
    FOutputTimer.stop();
    // At the set baud rate a byte takes 10 bit times; bytes go out in small
    // groups so the host sees them trickle in as from a real line.
    const qsizetype paceGroup = FOptions.baud > 0 ? std::max(1, FOptions.baud / 2000) : 0;
    while (!FOutput.empty()) {
        TPiece &piece = FOutput.front();
        const double now = NowMs();
        if (!FPauseTaken) {
            if (piece.pauseBeforeMs > 0)
                FLineFreeAtMs = std::max(FLineFreeAtMs, now) + piece.pauseBeforeMs;
            FPauseTaken = true;
        }
        if (now < FLineFreeAtMs) {
            FOutputTimer.start(int(std::ceil(FLineFreeAtMs - now)));
            return;
        }
        const qsizetype count = paceGroup > 0 ? std::min(paceGroup, piece.bytes.size())
                                              : piece.bytes.size();
        const qsizetype written = FPort.Write(piece.bytes.constData(), count);
        if (written < 0) {
            FOutput.clear();
            FPauseTaken = false;
            break;
        }
        if (written == 0) {
            // The terminal is full: no host reads.  Try again shortly.
            FOutputTimer.start(5);
            return;
        }
        if (FOptions.baud > 0) {
            // A timer that fires a little late must not slow the line down:
            // while bytes follow each other, the next ones start where the
            // last ones ended.
            const double start = now - FLineFreeAtMs < 3.0 ? FLineFreeAtMs : now;
            FLineFreeAtMs = start + double(written) * 10000.0 / FOptions.baud;
        }
        piece.bytes.remove(0, written);
        if (piece.bytes.isEmpty()) {
            FOutput.pop_front();
            FPauseTaken = false;
        }
    }
    ArmReadyTimer();
}

void TSimDevice::ArmReadyTimer()
{
    if (FSilent || !FPort.IsOpen()) {
        FReadyTimer.stop();
        return;
    }
    if (FOutput.empty())
        FReadyTimer.start(FOptions.readyIntervalMs);
}

void TSimDevice::OnReadyTimer()
{
    if (FSilent || !FOutput.empty())
        return;
    // While the last frame lies unread no host is listening; piling up
    // ready frames would only flood the next one to open the port.
    if (FPort.UnreadByHost() > 0) {
        ArmReadyTimer();
        return;
    }
    const double quiet = NowMs() - FLastActivityMs;
    if (FAwaitingReply && quiet < kReplyTimeoutMs) {
        FReadyTimer.start(int(std::ceil(kReplyTimeoutMs - quiet)));
        return;
    }
    FAwaitingReply = true;
    FLastActivityMs = NowMs();
    FReadySinceAnswer = true;
    SendFrame(kCmdReady, QByteArray(), 0);
}

} // namespace vrs::devsim
