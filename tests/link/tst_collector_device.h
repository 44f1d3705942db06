/*
 * Test device on the master end of a pseudo-terminal. A QSocketNotifier calls Poll when bytes
 * arrive, and Poll cuts them into frames, keeping bytes that form no frame as junk. Frames are
 * stored in arrival order before onFrame runs, so a handler already sees its frame counted. The
 * Send helpers write raw bytes or built frames back through the same PtyPair.
 */
#pragma once

// A scripted device on the master end of a pseudo-terminal: it collects the
// frames the host sends and lets the test answer them.

#include "../support/frame_bytes.h"
#include "link/crc.h"
#include "link/frame.h"

#include "../transport/pty_pair.h"

#include <QByteArray>
#include <QList>
#include <QSocketNotifier>
#include <QTest>

#include <functional>

class ScriptedDevice {
public:
    explicit ScriptedDevice(PtyPair &pty)
        : FPty(pty), FNotifier(pty.MasterFd(), QSocketNotifier::Read)
    {
        QObject::connect(&FNotifier, &QSocketNotifier::activated, &FNotifier, [this] { Poll(); });
    }

    // Command 0 with no data: length 1, ten bytes in all.
    static QByteArray Ready() { return Frame(0); }
    static QByteArray U32(uint32_t value)
    {
        QByteArray bytes(4, '\0');
        vrs::WriteU32(reinterpret_cast<uint8_t *>(bytes.data()), value);
        return bytes;
    }

    void Send(const QByteArray &bytes) { FPty.Write(bytes); }
    void SendReady() { Send(Ready()); }
    void SendFrame(uint8_t command, const QByteArray &data = QByteArray()) { Send(Frame(command, data)); }

    // Called for every complete frame from the host, after it was recorded.
    std::function<void(const QByteArray &frame)> onFrame;

    const QList<QByteArray> &Frames() const { return FFrames; }
    int Count() const { return int(FFrames.size()); }
    // Frames whose command byte is command.
    int Count(uint8_t command) const
    {
        int n = 0;
        for (const QByteArray &f : FFrames)
            n += uint8_t(f.at(8)) == command;
        return n;
    }
    bool WaitForFrames(int count, int timeoutMs = 2000)
    {
        return WaitUntil([&] { return Count() >= count; }, timeoutMs);
    }
    // Bytes that formed no frame.
    const QByteArray &Junk() const { return FJunk; }

private:
    void Poll()
    {
        // New bytes are appended to what earlier reads left, since a frame may arrive in pieces.
        FPending += FPty.ReadAvailable();
        for (;;) {
            const qsizetype start = FPending.indexOf(QByteArray("\x5A\xA5\x55\xAA", 4));
            if (start < 0) {
                // Up to three trailing bytes are held back because they may begin a marker split
                // across reads; everything before them is junk.
                const qsizetype keep = std::min<qsizetype>(3, FPending.size());
                FJunk += FPending.left(FPending.size() - keep);
                FPending = FPending.right(keep);
                return;
            }
            FJunk += FPending.left(start);
            FPending.remove(0, start);
            if (FPending.size() < 9)
                return;
            const auto *p = reinterpret_cast<const uint8_t *>(FPending.constData());
            const uint32_t length = vrs::ReadU32(p + 4);
            // length counts the command byte and data, so the frame adds eight header bytes and
            // the CRC byte: Ready has length 1 and size 10.
            const qsizetype size = qsizetype(length) + 9;
            if (length == 0 || length > vrs::kMaxFrameLength) {
                // An impossible length means the marker was not a real frame start. Dropping one
                // byte lets the next search move past it.
                FJunk += FPending.left(1);
                FPending.remove(0, 1);
                continue;
            }
            if (FPending.size() < size)
                return;
            if (vrs::Crc8(p, size_t(size - 1)) != p[size - 1]) {
                FJunk += FPending.left(1);
                FPending.remove(0, 1);
                continue;
            }
            const QByteArray frame = FPending.left(size);
            FPending.remove(0, size);
            FFrames.append(frame);
            if (onFrame)
                onFrame(frame);
        }
    }

    PtyPair &FPty;
    QSocketNotifier FNotifier;
    QByteArray FPending;
    QByteArray FJunk;
    QList<QByteArray> FFrames;
};
