/*
 * Builds the requests and checks the answers of the short query and check commands: packet size,
 * serial number, verify, entry point and configuration verify. The two TSimpleProgTask subclasses
 * only implement TakeAnswer, which keeps a value from the answer or returns false with an error
 * text. The TProgTask subclasses write their request into dest, return its byte count, and have
 * ParseAnswer turn the answer into tsDone or tsFailed. Every error text prints its numbers as
 * signed decimals.
 */
#include "link/task_query.h"

#include "link/frame.h"

namespace vrs {

namespace {

// Address, size and status: the start of every block command's answer.
constexpr uint32_t kBlockAnswerSize = 9;

// Error texts print every number as a signed 32-bit decimal.
int Signed(uint32_t value) { return int(int32_t(value)); }
// Status bytes are signed on the wire, so 0xFF prints as -1.
int Status(uint8_t status) { return int(int8_t(status)); }

} // namespace

TGetPackMaxSizeTask::TGetPackMaxSizeTask()
    : TSimpleProgTask(3, QStringLiteral("запрос максимального размера пакета"))
{
}

bool TGetPackMaxSizeTask::TakeAnswer(const uint8_t *data, uint32_t length, QString &error)
{
    // Fewer than 4 bytes fail the task; bytes after the first four are ignored.
    if (length < 4) {
        error = QString::asprintf("короткий ответ на запрос размера пакета: %d байт вместо 4", Signed(length));
        return false;
    }
    // The value is kept exactly as the device sent it, 0 included; ClampWriteChunk and
    // ClampReadChunk later map 0 to kDefaultChunk.
    FPacketSize = ReadU32(data);
    return true;
}

TGetSerialTask::TGetSerialTask()
    : TSimpleProgTask(6, QStringLiteral("чтение серийного номера устройства"))
{
}

bool TGetSerialTask::TakeAnswer(const uint8_t *data, uint32_t length, QString &)
{
    // An empty answer succeeds and leaves the serial number as it was, which is empty on a fresh
    // task.
    if (length == 0)
        return true;
    if (data[0] == 0xFF) {
        FSerialNumber.clear();
        return true;
    }
    // The scan stops at the first zero or at the end of the answer, so a number with no terminator
    // takes every byte; for example, bytes 'A','B',0,'x' give "AB".
    uint32_t end = 0;
    while (end < length && data[end] != 0)
        ++end;
    FSerialNumber = QByteArray(reinterpret_cast<const char *>(data), qsizetype(end));
    return true;
}

TVerifyTask::TVerifyTask(uint32_t address, uint32_t size, uint32_t checksum, QString caption)
    : TProgTask(2, std::move(caption)), FAddress(address), FSize(size), FChecksum(checksum)
{
}

int TVerifyTask::WriteRequest(uint8_t *dest)
{
    // The 12-byte request is address, size and checksum, each written by WriteU32.
    WriteU32(dest, FAddress);
    WriteU32(dest + 4, FSize);
    WriteU32(dest + 8, FChecksum);
    return 12;
}

TTaskState TVerifyTask::ParseAnswer(const uint8_t *data, uint32_t length, QString &error)
{
    // The answer must hold at least the 9-byte echo of address, size and status.
    if (length < kBlockAnswerSize) {
        error = QString::asprintf("короткий ответ на команду верификации: %d байт вместо %d",
                                  Signed(length), Signed(kBlockAnswerSize));
        return tsFailed;
    }
    const uint32_t a = ReadU32(data);
    const uint32_t s = ReadU32(data + 4);
    const uint8_t st = data[8];
    // Status is checked before the echoes, so a device error is reported even when the echoed
    // address or size is also wrong.
    if (st != 0) {
        error = QString::asprintf("ошибка верификации (%d) [%d байт в адрес %d]", Status(st),
                                  Signed(FSize), Signed(FAddress));
        return tsFailed;
    }
    if (a != FAddress) {
        error = QString::asprintf("на команду верификации вернулся другой адрес: %d вместо %d",
                                  Signed(a), Signed(FAddress));
        return tsFailed;
    }
    if (s != FSize) {
        error = QString::asprintf("на команду верификации вернулся другой размер: %d вместо %d",
                                  Signed(s), Signed(FSize));
        return tsFailed;
    }
    return tsDone;
}

// The caption shows the entry point as 8 hex digits.
TSetExecutionPointTask::TSetExecutionPointTask(uint32_t entryPoint)
    : TProgTask(4, QString::asprintf("запись точки входа в программу (%08X).", entryPoint)),
      FEntryPoint(entryPoint)
{
}

int TSetExecutionPointTask::WriteRequest(uint8_t *dest)
{
    WriteU32(dest, FEntryPoint);
    return 4;
}

TTaskState TSetExecutionPointTask::ParseAnswer(const uint8_t *data, uint32_t length, QString &error)
{
    if (length < 1) {
        error = QStringLiteral("пустой ответ на команду записи точки входа в программу");
        return tsFailed;
    }
    if (data[0] != 0) {
        error = QString::asprintf("ошибка записи точки входа в программу (%d)", Status(data[0]));
        return tsFailed;
    }
    return tsDone;
}

TVerifyConfTask::TVerifyConfTask()
    : TProgTask(8, QStringLiteral("Верификация конфигурации"))
{
}

// The request carries no payload beyond the command itself.
int TVerifyConfTask::WriteRequest(uint8_t *)
{
    return 0;
}

TTaskState TVerifyConfTask::ParseAnswer(const uint8_t *data, uint32_t length, QString &error)
{
    if (length < 1) {
        error = QStringLiteral("Пустой ответ на команду верификации конфигурации");
        return tsFailed;
    }
    if (data[0] != 0) {
        error = QString::asprintf("Ошибка верификации %d", Status(data[0]));
        return tsFailed;
    }
    return tsDone;
}

} // namespace vrs
