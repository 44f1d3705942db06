/*
 * Cuts frames out of the accumulated bytes: it finds the magic's first byte 0x5A, then checks the
 * magic word, the length bound, that the whole frame has arrived and its trailing CRC-8, and hands
 * each frame that passes to the handler. Any failed check moves on by one byte only, so a real
 * frame hidden inside junk is still found.
 */
#include "request_reader.h"

#include "link/crc.h"
#include "link/frame.h"

#include <cstring>

namespace vrs::devsim {

namespace {
constexpr qsizetype kLargestFrame = qsizetype(kMaxFrameLength + kFrameOverhead);
}

void TRequestReader::Receive(const QByteArray &bytes)
{
    FBuffer.append(bytes);
    const auto *data = reinterpret_cast<const uint8_t *>(FBuffer.constData());
    const qsizetype size = FBuffer.size();
    qsizetype consumed = 0;
    qsizetype p = 0;
    while (p + qsizetype(kFrameOverhead) <= size) {
        const void *hit = std::memchr(data + p, 0x5A, size_t(size - p));
        if (!hit)
            break;
        p = static_cast<const uint8_t *>(hit) - data;
        // Too few bytes to read a header yet; they stay for the next call.
        if (p + qsizetype(kFrameOverhead) > size)
            break;
        if (ReadU32(data + p) != kFrameMagic) {
            ++p;
            continue;
        }
        const uint32_t length = FrameLength(data + p);
        const qsizetype frameSize = qsizetype(length) + qsizetype(kFrameOverhead);
        // The bounds checks come first, so Crc8 never reads past the buffer.
        if (length > kMaxFrameLength || p + frameSize > size
            || Crc8(data + p, size_t(frameSize - 1)) != data[p + frameSize - 1]) {
            ++p;
            continue;
        }
        FHandler(data + p, size_t(frameSize));
        p += frameSize;
        consumed = p;
    }
    // A start that already has a largest frame's room behind it and was not
    // dispatched never will be.
    const qsizetype settled = size - kLargestFrame + 1;
    FBuffer.remove(0, std::max(consumed, settled));
}

} // namespace vrs::devsim
