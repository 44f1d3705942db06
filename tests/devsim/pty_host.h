/*
 * Connects a test to the simulated device's pseudo-terminal from the host side. PtyHost opens the
 * given path in raw, non-blocking mode, and a socket notifier on the event loop calls Drain
 * whenever bytes arrive. Drain feeds each read to a TFrameReceiver, whose handler sorts decoded
 * frames into ready frames (command 0), counted in readyCount, and answers, kept in answers. Tests
 * read these public fields and callbacks directly and wait on them with QTest helpers that spin
 * the same loop; U32 and ReadyFrame build request bytes.
 */
#pragma once

// The host's side of the simulated device's terminal, for tests: opens the
// slave by its path, cuts the device's frames out with the link's receiver,
// and lets a test wait for them on the shared event loop.

#include "../support/frame_bytes.h"
#include "link/frame.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QSocketNotifier>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace vrs::devsim::test {

inline QByteArray U32(uint32_t value)
{
    QByteArray out(4, '\0');
    WriteU32(reinterpret_cast<uint8_t *>(out.data()), value);
    return out;
}

inline QByteArray ReadyFrame()
{
    return QByteArray(reinterpret_cast<const char *>(kReadyFrame), 10);
}

struct DeviceFrame {
    uint8_t command;
    QByteArray data;
};

class PtyHost {
public:
    explicit PtyHost(const QString &path)
    {
        // Raw mode below keeps the terminal from translating frame bytes; if open fails, FFd stays
        // -1, no handler or notifier is set up and IsOpen reports false.
        FFd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (FFd < 0)
            return;
        termios tio {};
        ::tcgetattr(FFd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(FFd, TCSANOW, &tio);
        FReceiver.SetHandler([this](const uint8_t *frame, size_t size) {
            // The data length leaves out the header of kFrameDataOffset bytes and one trailing
            // byte.
            DeviceFrame f{FrameCommand(frame),
                          QByteArray(reinterpret_cast<const char *>(FrameData(frame)),
                                     qsizetype(size) - qsizetype(kFrameDataOffset) - 1)};
            if (f.command == 0) {
                ++readyCount;
                if (onReady)
                    onReady();
            } else {
                answers.append(f);
                if (onAnswer)
                    onAnswer(f);
            }
        });
        FNotifier = std::make_unique<QSocketNotifier>(qintptr(FFd), QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
    }
    ~PtyHost()
    {
        // The notifier goes before the descriptor it watches is closed.
        FNotifier.reset();
        if (FFd >= 0)
            ::close(FFd);
    }

    bool IsOpen() const { return FFd >= 0; }

    void Send(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // A short or failed write, such as EAGAIN on the non-blocking terminal, waits one
            // millisecond on the event loop and retries the rest.
            const ssize_t n = ::write(FFd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else
                QTest::qWait(1);
        }
    }

    // Waits for the next ready frame from the device.
    bool WaitForReady(int timeoutMs = 2000)
    {
        const int seen = readyCount;
        return QTest::qWaitFor([&] { return readyCount > seen; }, timeoutMs);
    }
    // Counts every answer received so far, not just new ones, so callers pass the total they
    // expect.
    bool WaitForAnswers(int count, int timeoutMs = 2000)
    {
        return QTest::qWaitFor([&] { return answers.size() >= count; }, timeoutMs);
    }

    std::function<void()> onReady;
    std::function<void(const DeviceFrame &)> onAnswer;
    int readyCount = 0;
    int chunksRead = 0;
    QByteArray raw;
    QList<DeviceFrame> answers;

private:
    void Drain()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(FFd, buffer, sizeof buffer)) > 0) {
            ++chunksRead;
            raw.append(buffer, n);
            FReceiver.Receive(reinterpret_cast<const uint8_t *>(buffer), size_t(n));
        }
    }

    int FFd = -1;
    TFrameReceiver FReceiver;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace vrs::devsim::test
