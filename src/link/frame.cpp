#include "link/frame.h"

#include "link/crc.h"
#include "link/log_sink.h"

#include <algorithm>
#include <cstring>

namespace vrs {

const uint8_t kReadyFrame[10] = {0x5A, 0xA5, 0x55, 0xAA, 0x01, 0x00, 0x00, 0x00, 0x00, 0xB6};

size_t FinishFrame(uint8_t *out, uint8_t command, size_t dataCount)
{
    WriteU32(out, kFrameMagic);
    WriteU32(out + 4, uint32_t(dataCount + 1));
    out[8] = command;
    const size_t crcPos = kFrameDataOffset + dataCount;
    out[crcPos] = Crc8(out, crcPos);
    return crcPos + 1;
}

size_t WriteFrame(uint8_t *out, uint8_t command, const uint8_t *data, size_t dataCount)
{
    if (dataCount != 0)
        std::memmove(out + kFrameDataOffset, data, dataCount);
    return FinishFrame(out, command, dataCount);
}

TFrameReceiver::~TFrameReceiver()
{
    if (FDestroyed)
        *FDestroyed = true;
}

void TFrameReceiver::SetHandler(FrameHandler handler)
{
    if (handler)
        FHandler = std::make_shared<const FrameHandler>(std::move(handler));
    else
        FHandler.reset();
}

void TFrameReceiver::ClearBuffer()
{
    // Zeros never form a frame: the headers still waiting are gone, and
    // what was junk stays junk.
    std::memset(FBuffer, 0, sizeof FBuffer);
    FWaiting.clear();
}

void TFrameReceiver::MakeRoom(size_t count)
{
    if (size_t(FFillLevel) + count <= kReceiveBufferSize)
        return;
    // Everything scanned that is no header still waiting for its bytes can
    // never start a frame: line noise goes, so that the receiver always has
    // room for the next frame.
    int keepFrom = FWaiting.empty() ? FScanEnd : FWaiting.front().pos;
    keepFrom = std::max(keepFrom, FReadPos);
    if (keepFrom == 0 && FFillLevel == int(kReceiveBufferSize) && !FWaiting.empty()) {
        // A header whose frame cannot fit the buffer any more is no frame.
        FWaiting.erase(FWaiting.begin());
        keepFrom = FWaiting.empty() ? FScanEnd : FWaiting.front().pos;
    }
    keepFrom = std::min(keepFrom, FFillLevel);
    const int kept = FFillLevel - keepFrom;
    std::memmove(FBuffer, FBuffer + keepFrom, size_t(kept));
    FScanEnd = std::max(0, FScanEnd - keepFrom);
    for (TWaiting &w : FWaiting) {
        w.pos -= keepFrom;
        w.end -= keepFrom;
    }
    FFillLevel = kept;
    FReadPos = 0;
}

size_t TFrameReceiver::Append(const uint8_t *data, size_t count)
{
    MakeRoom(count);
    const size_t room = kReceiveBufferSize - size_t(FFillLevel);
    const size_t stored = std::min(room, count);
    if (stored != 0) {
        std::memcpy(FBuffer + FFillLevel, data, stored);
        FFillLevel += int(stored);
    }
    return stored;
}

bool TFrameReceiver::Take(const uint8_t *data, size_t count)
{
    // A chunk larger than the room left goes in as pieces, each scanned
    // before the next makes room, so no byte of a frame is lost.
    while (count != 0) {
        const size_t stored = Append(data, count);
        if (!Dispatch())
            return false;
        if (stored == 0)
            break;
        data += stored;
        count -= stored;
    }
    return true;
}

void TFrameReceiver::Receive(const uint8_t *data, size_t count)
{
    if (!WillAccept(count))
        return;
    if (FLog)
        FLog->WriteLog(QStringLiteral("Dev: ") + BytesToHex(data, count));
    if (FDispatching) {
        // A handler is running with a pointer into the buffer: moving bytes
        // now would pull the frame from under it.
        FDeferred.emplace_back(data, data + count);
        return;
    }

    bool destroyed = false;
    struct TGuard {
        TFrameReceiver *self;
        bool &destroyed;
        ~TGuard()
        {
            if (!destroyed) {
                self->FDispatching = false;
                self->FDestroyed = nullptr;
            }
        }
    } guard{this, destroyed};
    FDestroyed = &destroyed;
    FDispatching = true;

    if (FDeferred.empty()) {
        if (!Take(data, count))
            return;
    } else {
        // Left over from a handler that threw: those bytes came first.
        FDeferred.emplace_back(data, data + count);
    }
    // Chunk by chunk, in the order they came.
    while (!FDeferred.empty()) {
        const std::vector<uint8_t> chunk = std::move(FDeferred.front());
        FDeferred.pop_front();
        if (!Take(chunk.data(), chunk.size()))
            return;
    }
}

bool TFrameReceiver::Dispatch()
{
    const bool &destroyed = *FDestroyed;
    while (FHandler) {
        int found = -1;
        int size = 0;
        // Headers seen before lie ahead of everything not yet scanned.
        for (size_t i = 0; i < FWaiting.size();) {
            const TWaiting w = FWaiting[i];
            if (w.end > FFillLevel) {
                ++i;
                continue;
            }
            if (Crc8(FBuffer + w.pos, size_t(w.end - w.pos - 1)) == FBuffer[w.end - 1]) {
                found = w.pos;
                size = w.end - w.pos;
                break;
            }
            FWaiting.erase(FWaiting.begin() + std::ptrdiff_t(i));
        }

        if (found < 0) {
            // Last position with room for magic, Length and one more byte.
            const int last = FFillLevel - int(kFrameOverhead);
            int p = std::max(FReadPos, FScanEnd);
            while (p <= last) {
                const void *hit = std::memchr(FBuffer + p, 0x5A, size_t(last - p + 1));
                if (!hit) {
                    p = last + 1;
                    break;
                }
                p = int(static_cast<const uint8_t *>(hit) - FBuffer);
                const uint8_t *at = FBuffer + p;
                if (ReadU32(at) == kFrameMagic) {
                    const uint32_t length = ReadU32(at + 4);
                    // Length 0 would leave no command byte: the CRC would be
                    // read as the command.
                    // Nor can a frame larger than the buffer ever be whole.
                    if (length != 0 && length <= kMaxFrameLength
                        && length + kFrameOverhead <= kReceiveBufferSize) {
                        const int end = p + int(length + kFrameOverhead);
                        if (end > FFillLevel) {
                            FWaiting.push_back({p, end});
                        } else if (Crc8(at, size_t(end - p - 1)) == at[end - p - 1]) {
                            found = p;
                            size = end - p;
                            break;
                        }
                    }
                }
                ++p;
            }
            FScanEnd = std::max(FScanEnd, p);
            if (found < 0)
                return true;
        }

        const std::shared_ptr<const FrameHandler> handler = FHandler;
        (*handler)(FBuffer + found, size_t(size));
        if (destroyed)
            return false;
        FReadPos = found + size;
        auto firstAhead = std::find_if(FWaiting.begin(), FWaiting.end(),
                                       [this](const TWaiting &w) { return w.pos >= FReadPos; });
        FWaiting.erase(FWaiting.begin(), firstAhead);
    }
    return true;
}

} // namespace vrs
