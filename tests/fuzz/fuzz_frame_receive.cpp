// The frame receiver fed a byte stream cut into chunks of any sizes.  The
// first byte chooses the cuts; every dispatched frame must be whole, with its
// marker and a good CRC, and memory stays within the buffer.
#include "link/crc.h"
#include "link/frame.h"
#include "fuzz_target.h"

VRS_FUZZ_TARGET(frame_receive)
{
    if (size == 0)
        return 0;
    uint32_t cut = data[0] | 1u;
    ++data;
    --size;
    vrs::TFrameReceiver receiver;
    size_t frames = 0;
    receiver.SetHandler([&](const uint8_t *frame, size_t frameSize) {
        FUZZ_CHECK(frameSize >= vrs::kFrameOverhead + 1 && frameSize <= vrs::kReceiveBufferSize);
        FUZZ_CHECK(vrs::ReadU32(frame) == vrs::kFrameMagic);
        FUZZ_CHECK(vrs::FrameLength(frame) + vrs::kFrameOverhead == frameSize);
        FUZZ_CHECK(vrs::Crc8(frame, frameSize - 1) == frame[frameSize - 1]);
        ++frames;
    });
    size_t at = 0;
    while (at < size) {
        // A small pseudo-random walk over chunk sizes, 1 to 4096 bytes.
        cut = cut * 1103515245u + 12345u;
        const size_t chunk = std::min(size - at, size_t(1 + ((cut >> 16) % ((cut & 1) ? 4096 : 16))));
        receiver.Receive(data + at, chunk);
        FUZZ_CHECK(receiver.ReadPos() >= 0 && receiver.ReadPos() <= receiver.FillLevel());
        FUZZ_CHECK(receiver.FillLevel() <= int(vrs::kReceiveBufferSize));
        at += chunk;
    }
    // Whatever came before, a ready frame that follows is received.
    const size_t before = frames;
    receiver.Receive(vrs::kReadyFrame, sizeof vrs::kReadyFrame);
    FUZZ_CHECK(frames > before);
    return 0;
}
