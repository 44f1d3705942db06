#pragma once

#include "programmer/device_job.h"
#include "programmer/firmware_image.h"

namespace vrs {

// A checked firmware image written into a device in its loader: each block
// written and verified before the next one starts, then the execution point.
// A step is queued only once the one before it has succeeded, so a failure
// leaves nothing queued to run after it.
class TFlashJob : public TDeviceJob {
public:
    enum Step : int {
        HasBlocks,       // is there anything to write?
        WriteBlock,      // the block in chunks
        VerifyBlock,     // the device compares the block's checksum
        NextBlock,       // is another block left?
        ExecutionPoint,  // where the program starts
        StepCount
    };
    static const TStep kSteps[StepCount];

    // source: the file the image came from, empty when given as bytes.
    TFlashJob(TJobHost &host, TFirmwareImage image, const QString &source);

    QString Source() const override { return FSource; }
    // The image file's bytes, as the blocks are sent from them.
    const QByteArray &Bytes() const { return FImage.bytes; }
    // The block under way (0-based).
    size_t Block() const { return FBlock; }
    qint64 ProgressTotal() const override { return FTotal; }

protected:
    void Run(int step) override;
    QString CancelText(bool deviceChanged) const override;
    QString NotWrittenText(const QString &reason) const override;
    void ShowProgress(qint64 done, qint64 total) override;

private:
    void Write();
    void Verify();
    void SetExecutionPoint();

    TFirmwareImage FImage;   // the write tasks read the blocks from its bytes
    QString FSource;
    size_t FBlock = 0;
    qint64 FDone = 0;       // bytes of the blocks verified
    qint64 FTotal = 0;      // bytes of all blocks
};

} // namespace vrs
