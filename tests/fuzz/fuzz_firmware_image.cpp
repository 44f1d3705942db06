// The firmware file checks, and the write of every block they accept against
// a device that confirms each chunk: it must end, with every byte inside the
// file and inside the device's address space.
#include "link/frame.h"
#include "link/task_transfer.h"
#include "programmer/firmware_image.h"
#include "fuzz_target.h"

#include <vector>

VRS_FUZZ_TARGET(firmware_image)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    vrs::TFirmwareImage image;
    QString error;
    if (!vrs::ParseFirmwareImage(bytes, &image, &error)) {
        // A refused file must always come with a reason: an empty error message fails the check.
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    std::vector<uint8_t> frame(vrs::kRequestBufferSize);
    uint8_t answer[32];
    for (const vrs::TFirmwareBlock &block : image.blocks) {
        // Every accepted block must lie inside the file and end no higher than 0x100000000, the
        // top of a 32-bit address space.
        FUZZ_CHECK(uint64_t(block.dataOffset) + block.length < uint64_t(size));
        FUZZ_CHECK(uint64_t(block.address) + block.length <= 0x100000000ull);
        // Small chunks: many requests from a small file.
        const uint32_t chunk = 1 + block.checksum % 64;
        vrs::TWriteTask task(1, reinterpret_cast<const uint8_t *>(image.bytes.constData()) + block.dataOffset,
                             block.length, block.address, chunk, QStringLiteral("запись"));
        QString text;
        task.SetState(vrs::tsRunning, QString(), text);
        uint64_t offset = 0;
        while (task.State() == vrs::tsRunning) {
            // Every request carries at least one byte, so a block of length L needs at most L
            // requests; reaching L + 2 means the transfer never ends.
            FUZZ_CHECK(task.Requests() < uint64_t(block.length) + 2);
            const int n = task.BuildFrame(frame.data());
            FUZZ_CHECK(n > 0);
            const uint32_t address = vrs::ReadU32(frame.data() + vrs::kFrameDataOffset);
            const uint32_t count = vrs::ReadU32(frame.data() + vrs::kFrameDataOffset + 4);
            // Each request must start exactly where the last confirmed chunk ended, and must not
            // run past the block.
            FUZZ_CHECK(address == uint32_t(block.address + offset));
            FUZZ_CHECK(offset + count <= block.length);
            offset += count;
            // The answer echoes the request's address and count, followed by a zero byte, as a
            // device that confirms the chunk would.
            vrs::WriteU32(answer + vrs::kFrameDataOffset, address);
            vrs::WriteU32(answer + vrs::kFrameDataOffset + 4, count);
            answer[vrs::kFrameDataOffset + 8] = 0;
            vrs::FinishFrame(answer, 1, 9);
            const vrs::TTaskState state = task.MatchAnswer(answer, text);
            if (state != task.State())
                task.SetState(state, QString(), text);
        }
        // The loop may end only on success, with every byte of the block sent.
        FUZZ_CHECK(task.State() == vrs::tsDone);
        FUZZ_CHECK(offset == block.length);
    }
    return 0;
}
