#pragma once

#include "link/task.h"

#include <QByteArray>

namespace vrs {

// Command 3: the largest packet the device takes; answer u32 packet size.
class TGetPackMaxSizeTask : public TSimpleProgTask {
public:
    TGetPackMaxSizeTask();

    uint32_t AnswerTimeout() const override { return 100; }
    // Raw value from the device; chunk sizes derived from it are bounded by
    // ClampWriteChunk / ClampReadChunk.
    uint32_t PacketSize() const { return FPacketSize; }

protected:
    bool TakeAnswer(const uint8_t *data, uint32_t length, QString &error) override;

private:
    uint32_t FPacketSize = 0;
};

// Command 6: the device's serial number, bytes up to the first 0; a first
// byte of 0xFF means the device has none.
class TGetSerialTask : public TSimpleProgTask {
public:
    TGetSerialTask();

    const QByteArray &SerialNumber() const { return FSerialNumber; }

protected:
    bool TakeAnswer(const uint8_t *data, uint32_t length, QString &error) override;

private:
    QByteArray FSerialNumber;
};

// Command 2: the device checks Size bytes at Address against Checksum.
class TVerifyTask : public TProgTask {
public:
    TVerifyTask(uint32_t address, uint32_t size, uint32_t checksum, QString caption);

    uint32_t Address() const { return FAddress; }
    uint32_t Size() const { return FSize; }
    uint32_t Checksum() const { return FChecksum; }

    int WriteRequest(uint8_t *dest) override;
    TTaskState ParseAnswer(const uint8_t *data, uint32_t length, QString &error) override;

private:
    uint32_t FAddress;
    uint32_t FSize;
    uint32_t FChecksum;
};

// Command 4: where the device starts the loaded program; answer status.
class TSetExecutionPointTask : public TProgTask {
public:
    explicit TSetExecutionPointTask(uint32_t entryPoint);

    uint32_t EntryPoint() const { return FEntryPoint; }

    int WriteRequest(uint8_t *dest) override;
    TTaskState ParseAnswer(const uint8_t *data, uint32_t length, QString &error) override;

private:
    uint32_t FEntryPoint;
};

// Command 8: the device checks its stored configuration; answer status.
class TVerifyConfTask : public TProgTask {
public:
    TVerifyConfTask();

    int WriteRequest(uint8_t *dest) override;
    TTaskState ParseAnswer(const uint8_t *data, uint32_t length, QString &error) override;
};

} // namespace vrs
