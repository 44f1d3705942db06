/*
 * Implements the chunked write task and the chunked configuration read task. Each answer is
 * checked by CheckBlockAnswer. On success the task reports progress, then finishes if the
 * confirmed chunk reaches the end, fails if a stop was requested, or otherwise resets its
 * attempts, advances a 64-bit offset and sizes the next chunk. It then returns State(), so the
 * collector sends the next request. The read task learns its total size only from the stored
 * length at the start of its first chunk.
 */
#include "link/task_transfer.h"

#include "link/frame.h"

#include <algorithm>
#include <cstring>

namespace vrs {

namespace {

constexpr uint32_t kBlockAnswerSize = 9; // address, size, status
constexpr uint32_t kStoredLengthSize = 4;
constexpr uint32_t kNoConfiguration = 0xFFFFFFFFu; // erased flash

int Signed(uint32_t value) { return int(int32_t(value)); }
int Status(uint8_t status) { return int(int8_t(status)); }

// Offsets within the area are 64-bit: an area at the top of the address
// space must neither wrap round to address 0 nor look finished too early.
uint32_t Remaining(uint32_t total, uint64_t offset)
{
    // For example, total 10 and offset 12 give 0 instead of wrapping to a huge count.
    return offset >= total ? 0 : uint32_t(total - offset);
}

bool Reaches(uint64_t offset, uint32_t chunk, uint32_t total)
{
    // The sum is 64-bit: offset 2048, chunk 1024 and total 3000 give 3072 >= 3000, so the last
    // chunk is recognised without overflow.
    return offset + chunk >= total;
}

// Requests a transfer of total bytes in chunks of at least minChunk may need,
// every chunk with all its attempts, and one more chunk for good measure.
uint64_t RequestBound(uint64_t total, uint32_t minChunk, uint32_t attempts)
{
    // A minimum chunk of 0 counts as 1, so the division below never divides by zero.
    const uint64_t chunk = std::max<uint32_t>(1, minChunk);
    // For example, total 3000, chunk 1024 and 3 attempts give (3 + 1) * 4 = 16 requests.
    return ((total + chunk - 1) / chunk + 1) * (uint64_t(attempts) + 1);
}

// Texts shared by the write and the read task: the device reports both
// commands the same way.
QString StatusError(uint8_t status, uint32_t chunk, uint32_t address)
{
    return QString::asprintf("ошибка записи (%d): запись %d байт в адрес %d", Status(status),
                             Signed(chunk), Signed(address));
}
QString AddressError(uint32_t got, uint32_t expected)
{
    return QString::asprintf("на команду записи вернулся другой адрес: %d вместо %d", Signed(got),
                             Signed(expected));
}
QString SizeError(uint32_t got, uint32_t expected)
{
    return QString::asprintf("на команду записи вернулся другой размер: %d вместо %d", Signed(got),
                             Signed(expected));
}

// Status, address and size, checked in the device's order of importance.
bool CheckBlockAnswer(const uint8_t *data, uint32_t address, uint32_t chunk, QString &error)
{
    const uint32_t a = ReadU32(data);
    const uint32_t s = ReadU32(data + 4);
    const uint8_t st = data[8];
    if (st != 0)
        error = StatusError(st, chunk, address);
    else if (a != address)
        error = AddressError(a, address);
    else if (s != chunk)
        error = SizeError(s, chunk);
    else
        return true;
    return false;
}

} // namespace

uint32_t ClampWriteChunk(uint32_t packetSize)
{
    // For example, 0 becomes 1024 and 20000 becomes kMaxWriteChunk, 16375.
    return packetSize == 0 ? kDefaultChunk : std::min(packetSize, kMaxWriteChunk);
}

uint32_t ClampReadChunk(uint32_t packetSize)
{
    return packetSize == 0 ? kDefaultChunk : std::min(packetSize, kMaxReadChunk);
}

TWriteTask::TWriteTask(uint8_t code, const uint8_t *source, uint32_t totalSize, uint32_t baseAddress,
                       uint32_t maxChunk, QString caption, ProgressHandler onProgress)
    : TProgTask(code, std::move(caption)),
      FBaseAddress(baseAddress),
      FSource(source),
      FTotalSize(totalSize),
      FOnProgress(std::move(onProgress)),
      FMaxChunk(ClampWriteChunk(maxChunk))
{
    // The minimum starts at the maximum, and SetMaxChunk only ever lowers it, so MaxRequests stays
    // an upper bound after any change.
    FMinChunk = FMaxChunk;
    // A total of 0 gives a chunk of 0. The request then carries only address and size, and its
    // first good answer ends the task, since 0 + 0 >= 0.
    FChunkSize = NextChunkSize();
}

uint32_t TWriteTask::NextChunkSize() const
{
    return std::min(FMaxChunk, Remaining(FTotalSize, FOffset));
}

void TWriteTask::SetMaxChunk(uint32_t maxChunk)
{
    FMaxChunk = ClampWriteChunk(maxChunk);
    FMinChunk = std::min(FMinChunk, FMaxChunk);
    // Once a request has gone out, the pending chunk must match the size the answer echoes, so it
    // is kept; the new maximum applies from the next chunk.
    if (!Sent())
        FChunkSize = NextChunkSize();
}

uint64_t TWriteTask::MaxRequests() const
{
    return RequestBound(FTotalSize, FMinChunk, MaxAttempts());
}

int TWriteTask::WriteRequest(uint8_t *dest)
{
    WriteU32(dest, Address());
    WriteU32(dest + 4, FChunkSize);
    if (FChunkSize != 0)
        std::memcpy(dest + 8, FSource + FOffset, FChunkSize);
    // The largest request is 16375 + 8 = 16383 bytes.
    return int(FChunkSize + 8);
}

TTaskState TWriteTask::ParseAnswer(const uint8_t *data, uint32_t length, QString &error)
{
    if (length < kBlockAnswerSize) {
        error = QString::asprintf("короткий ответ на команду записи: %d байт вместо %d", Signed(length),
                                  Signed(kBlockAnswerSize));
        return tsFailed;
    }
    if (!CheckBlockAnswer(data, Address(), FChunkSize, error))
        return tsFailed;
    // Progress is reported before the offset advances, so position is the start of the chunk just
    // confirmed.
    if (FOnProgress)
        FOnProgress(this, 0, uint32_t(FOffset), FTotalSize);
    // The end is checked before the stop request, so a stop raised during the last chunk still
    // ends as done.
    if (Reaches(FOffset, FChunkSize, FTotalSize))
        return tsDone;
    if (StopRequested()) {
        error = QString::fromUtf8(kTaskStoppedText);
        return tsFailed;
    }
    // Each chunk gets its own full set of attempts.
    ResetAttempts();
    FOffset += FChunkSize;
    FChunkSize = NextChunkSize();
    // Returning the unchanged state keeps the task running for the next chunk.
    return State();
}

TReadTask::TReadTask(uint8_t code, uint32_t baseAddress, uint32_t maxChunk, QString caption,
                     ProgressHandler onProgress)
    : TProgTask(code, std::move(caption)),
      FBaseAddress(baseAddress),
      FOnProgress(std::move(onProgress)),
      FMaxChunk(ClampReadChunk(maxChunk))
{
    FMinChunk = FMaxChunk;
    // The length is still unknown and FTotalSize is 0, so NextChunkSize would give 0; the first
    // chunk asks for the full maximum.
    FChunkSize = FMaxChunk;
}

uint32_t TReadTask::NextChunkSize() const
{
    return std::min(FMaxChunk, Remaining(FTotalSize, FOffset));
}

void TReadTask::SetMaxChunk(uint32_t maxChunk)
{
    FMaxChunk = ClampReadChunk(maxChunk);
    FMinChunk = std::min(FMinChunk, FMaxChunk);
    if (!Sent())
        FChunkSize = FOffset == 0 ? FMaxChunk : NextChunkSize();
}

// Before the first chunk the bound assumes kMaxConfigLength + 8 = 0x300008 bytes.
uint64_t TReadTask::MaxRequests() const
{
    // Before the first chunk the length is not known: the largest accepted.
    return RequestBound(FOffset == 0 ? kMaxConfigLength + 8 : FTotalSize, FMinChunk, MaxAttempts());
}

int TReadTask::WriteRequest(uint8_t *dest)
{
    WriteU32(dest, Address());
    WriteU32(dest + 4, FChunkSize);
    // A read request is only address and size, 8 bytes.
    return 8;
}

TTaskState TReadTask::ParseAnswer(const uint8_t *data, uint32_t length, QString &error)
{
    const auto shortAnswer = [&](uint32_t needed) {
        error = QString::asprintf("короткий ответ на команду чтения: %d байт вместо %d", Signed(length),
                                  Signed(needed));
        return tsFailed;
    };
    if (length < kBlockAnswerSize)
        return shortAnswer(kBlockAnswerSize);
    if (!CheckBlockAnswer(data, Address(), FChunkSize, error))
        return tsFailed;
    const uint8_t *bytes = data + kBlockAnswerSize;

    // The image starts with its own length; only the first chunk says how
    // much there is to read.
    if (FOffset == 0) {
        // The first answer must also hold the 4-byte stored length, 13 bytes in all.
        if (length < kBlockAnswerSize + kStoredLengthSize)
            return shortAnswer(kBlockAnswerSize + kStoredLengthSize);
        const uint32_t stored = ReadU32(bytes);
        if (stored == kNoConfiguration) {
            error = QStringLiteral("Отсутствует файл конфигурации в устройстве");
            return tsFailed;
        }
        // For example, stored 100 gives TotalSize 108 and a zero-filled buffer of 108 bytes.
        if (stored >= kMaxConfigLength) {
            error = QStringLiteral("Некорректный размер файла конфигурации");
            return tsFailed;
        }
        FTotalSize = stored + 8;
        FBuffer = QByteArray(qsizetype(FTotalSize), '\0');
    }

    // The offset fits 32 bits here, since a running read never passes TotalSize.
    const uint32_t offset = uint32_t(FOffset);
    // Only the bytes the image still needs are copied. For example, a first chunk of 1024 over a
    // 108-byte image copies 108, while the echo check still expects 1024.
    const uint32_t count = std::min(FChunkSize, Remaining(FTotalSize, FOffset));
    // The comparison is 64-bit, so the sum of 9 and the count cannot wrap.
    if (uint64_t(length) < uint64_t(kBlockAnswerSize) + count)
        return shortAnswer(kBlockAnswerSize + count);
    if (count != 0)
        std::memcpy(FBuffer.data() + offset, bytes, count);

    if (FOnProgress)
        FOnProgress(this, 0, offset, FTotalSize);
    if (Reaches(FOffset, FChunkSize, FTotalSize))
        return tsDone;
    if (StopRequested()) {
        error = QString::fromUtf8(kTaskStoppedText);
        return tsFailed;
    }
    ResetAttempts();
    FOffset += FChunkSize;
    FChunkSize = NextChunkSize();
    return State();
}

} // namespace vrs
