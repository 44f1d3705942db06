// Firmware update: the blocks of a checked image one after another, each
// verified, then the execution point.
#include "programmer/flash_job.h"

#include "link/task_collector.h"
#include "link/tasks.h"

namespace vrs {

namespace {
constexpr uint8_t kWriteFirmwareCode = 1;
}

// Every step writes into the device, or follows one that did: a cancel
// leaves it possibly without working firmware.
const TDeviceJob::TStep TFlashJob::kSteps[StepCount] = {
    // step          success      failure         success, cancel  failure, cancel  paused stops  writes
    {HasBlocks,      WriteBlock,  EndFailed,      EndCancelled,    EndCancelled,    false, false, false},
    // A block written to its end is verified before the cancel is taken.
    {WriteBlock,     VerifyBlock, EndFailed,      VerifyBlock,     EndCancelled,    false, true,  true},
    {VerifyBlock,    NextBlock,   EndFailed,      EndCancelled,    EndFailed,       false, false, true},
    {NextBlock,      WriteBlock,  ExecutionPoint, EndCancelled,    EndCancelled,    false, false, true},
    {ExecutionPoint, EndOk,       EndFailed,      EndOk,           EndFailed,       false, false, true},
};

// The total of all block lengths is fixed once here, so ProgressTotal and the progress bar use the
// same figure for the whole job.
TFlashJob::TFlashJob(TJobHost &host, TFirmwareImage image, const QString &source)
    : TDeviceJob(TJobKind::Flash, host, kSteps, StepCount), FImage(std::move(image)), FSource(source)
{
    for (const TFirmwareBlock &block : FImage.blocks)
        FTotal += block.length;
}

void TFlashJob::Run(int step)
{
    // Each case either queues its step's work or ends the step at once. The bool given to
    // StepEnded picks the next step from the success or failure column of kSteps.
    switch (Step(step)) {
    case HasBlocks:
        if (FImage.blocks.empty())
            Status(QStringLiteral("Нет блоков данных для записи"));
        // With no blocks the step fails, and the table sends that to EndFailed.
        StepEnded(!FImage.blocks.empty());
        break;
    case WriteBlock:
        Write();
        break;
    case VerifyBlock:
        Verify();
        break;
    case NextBlock: {
        // FBlock moves on before the step ends, so WriteBlock runs on the new block. When no block
        // is left, the failure column leads to ExecutionPoint, not to an error.
        const bool another = FBlock + 1 < FImage.blocks.size();
        if (another)
            ++FBlock;
        StepEnded(another);
        break;
    }
    case ExecutionPoint:
        SetExecutionPoint();
        break;
    case StepCount:
        break;
    }
}

void TFlashJob::Write()
{
    const TFirmwareBlock &block = FImage.blocks[FBlock];
    // The write task reads straight from FImage.bytes, which this job holds for its whole life.
    const auto *data = reinterpret_cast<const uint8_t *>(FImage.bytes.constData()) + block.dataOffset;
    auto task = std::make_unique<TWriteTask>(
        kWriteFirmwareCode, data, block.length, block.address, Host().JobCollector().MaxPacketSize(),
        QStringLiteral("запись блока данных %1").arg(FBlock + 1),
        [this](TProgTask *t, uint32_t, uint32_t pos, uint32_t mx) { ReportProgress(t, pos, mx, true); });
    Queue(std::move(task), [this](TProgTask *, TTaskState state, QString &text) {
        if (state == tsFailed) {
            ResetProgress();
            // NotWrittenText is built while FBlock still points at the failed block, so the
            // message names it.
            StepEnded(false, &text, NotWrittenText(text));
        } else if (state == tsDone) {
            StepEnded(true, &text);
        }
    });
}

void TFlashJob::Verify()
{
    const TFirmwareBlock &block = FImage.blocks[FBlock];
    Queue(std::make_unique<TVerifyTask>(block.address, block.length, block.checksum,
                                        QStringLiteral("верификация блока данных %1").arg(FBlock + 1)),
          [this](TProgTask *, TTaskState state, QString &text) {
              if (state == tsFailed) {
                  ResetProgress();
                  StepEnded(false, &text, NotWrittenText(text));
              } else if (state == tsDone) {
                  // Counted only once the device has confirmed the block, so FDone never includes
                  // a block that is written but not yet verified.
                  FDone += FImage.blocks[FBlock].length;
                  StepEnded(true, &text);
              }
          });
}

void TFlashJob::SetExecutionPoint()
{
    Queue(std::make_unique<TSetExecutionPointTask>(FImage.ExecutionPoint()),
          [this](TProgTask *, TTaskState state, QString &text) {
              if (state == tsFailed) {
                  ResetProgress();
                  StepEnded(false, &text, NotWrittenText(text));
              } else if (state == tsDone) {
                  // Set through the reference, so the step's end carries this message instead of
                  // the task's own.
                  text = QStringLiteral("Прошивка успешно записана.");
                  StepEnded(true, &text);
              }
          });
}

// With blocks of 1000 and 500 bytes, the first verified and 200 bytes of the second written, the
// bar shows 1200 of 1500.
void TFlashJob::ShowProgress(qint64 done, qint64)
{
    // One bar for the whole image: the blocks verified and the one under way.
    Host().JobProgress(int(FDone + done), int(FTotal));
}

QString TFlashJob::CancelText(bool deviceChanged) const
{
    // deviceChanged chooses between two messages: one warns that the device may be left without
    // working firmware, the other says it is unchanged.
    return deviceChanged
        ? QStringLiteral("Обновление прошивки отменено. В устройстве может не быть рабочей прошивки: оно "
                         "остаётся в режиме загрузчика, запустите обновление снова.")
        : QStringLiteral("Обновление прошивки отменено. Устройство не изменено.");
}

QString TFlashJob::NotWrittenText(const QString &reason) const
{
    const size_t count = FImage.blocks.size();
    // With FBlock 1 in a 3-block image, the message names block 2 of 3. A single-block image gets
    // the short form without numbers.
    const QString what = count > 1
        ? QStringLiteral("Прошивка не записана: блок данных %1 из %2 и следующие за ним не записаны "
                         "или не проверены. Запишите прошивку заново.")
              .arg(FBlock + 1)
              .arg(count)
        : QStringLiteral("Прошивка не записана. Запишите прошивку заново.");
    // The reason, when there is one, follows on its own line.
    return reason.isEmpty() ? what : what + QStringLiteral("\r\n") + reason;
}

} // namespace vrs
