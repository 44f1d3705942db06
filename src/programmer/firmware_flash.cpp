// Firmware update: check the image file, then write and verify its blocks
// one after another and set the execution point once all are verified.
#include "programmer/programmer_controller.h"

#include "link/tasks.h"

#include <QFile>
#include <QFileInfo>

namespace vrs {

namespace {
constexpr uint8_t kWriteFirmwareCode = 1;
}

// Shows the file's absolute path in the status line first. If the file cannot be opened, one
// message goes to both the status line and *error. A readable file is read whole and passed to
// LoadFirmware.
bool ProgrammerController::LoadFirmwareFile(const QString &path, QString *error)
{
    ShowStatus(QStringLiteral("Чтение файла прошивки: ") + QFileInfo(path).absoluteFilePath());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = QStringLiteral("Не удалось открыть файл прошивки \"%1\": %2")
                                    .arg(QFileInfo(path).absoluteFilePath(), file.errorString());
        ShowStatus(message);
        if (error)
            *error = message;
        return false;
    }
    return LoadFirmware(file.readAll(), error);
}

bool ProgrammerController::LoadFirmware(const QByteArray &bytes, QString *error)
{
    // The blocks of a running flash are read from the image while the tasks
    // run, so a new image may only be taken while the queue is idle.
    if (FQueueBusy) {
        if (error)
            *error = QStringLiteral("Дождитесь окончания текущей операции.");
        return false;
    }
    // The image is parsed into a local and moved into FFirmware only after every check passes, so
    // a rejected file leaves the previously loaded image in place.
    FirmwareImage image;
    QString message;
    if (!ParseFirmwareImage(bytes, &image, &message)) {
        ShowStatus(message);
        if (error)
            *error = message;
        return false;
    }
    FFirmware = std::move(image);
    ShowStatus(QStringLiteral("Файл успешно прочитан: блоков %1, точек вызова %2")
                   .arg(FFirmware.blocks.size())
                   .arg(FFirmware.executions.size()));
    // Cleared before the job starts, so a failure flag left from an earlier flash cannot make
    // OnBlockVerified drop this job's results.
    FJobFailed = false;
    // FFirmware has already been replaced by now, so a refusal here still leaves the new image
    // loaded.
    if (!StartJob()) {
        if (error)
            *error = QStringLiteral("Устройство не готово: подключитесь к нему заново.");
        return false;
    }
    FFlashDone = 0;
    FFlashTotal = 0;
    // The total is the sum of the block lengths: blocks of 1000 and 500 bytes give 1500.
    // FFlashDone grows toward it as each block is verified.
    for (const FirmwareBlock &block : FFirmware.blocks)
        FFlashTotal += block.length;
    // An image without blocks ends the job as failed, yet the call returns true because the file
    // itself was accepted.
    if (FFirmware.blocks.empty()) {
        ShowStatus(QStringLiteral("Нет блоков данных для записи"));
        Finish(false);
        return true;
    }
    FlashBlock(0);
    return true;
}

// Each step is queued only once the one before it has succeeded: a failed
// block stops the job, and nothing is left queued to run after it.
void ProgrammerController::FlashBlock(size_t index)
{
    FBlock = index;
    const FirmwareBlock &block = FFirmware.blocks[index];
    const int number = int(index) + 1;
    // The write task gets a pointer into FFirmware.bytes, not its own bytes. That is why
    // LoadFirmware refuses a new image while the queue is busy.
    const auto *data = reinterpret_cast<const uint8_t *>(FFirmware.bytes.constData()) + block.dataOffset;
    auto write = std::make_unique<TWriteTask>(
        kWriteFirmwareCode, data, block.length, block.address, FCollector->MaxPacketSize(),
        QStringLiteral("запись блока данных %1").arg(number),
        [this](TProgTask *t, uint32_t, uint32_t pos, uint32_t mx) { Progress(t, pos, mx); });
    // Set before queueing, because from here on the device may hold a partly written block.
    FDeviceTouched = true;
    FCollector->AddTask(std::move(write), [this, index](TProgTask *, TaskState state, QString &text) {
        if (state == tsFailed) {
            FJobFailed = true;
            // When EndIfCancelled has already ended the job for a cancel, Finish is called here
            // only for a plain failure.
            if (!EndIfCancelled(&text)) {
                ResetProgress();
                Finish(false, NotWrittenText(text));
            }
        } else if (state == tsDone) {
            VerifyBlock(index);
        }
    });
}

void ProgrammerController::VerifyBlock(size_t index)
{
    const FirmwareBlock &block = FFirmware.blocks[index];
    FCollector->AddTask(
        std::make_unique<TVerifyTask>(block.address, block.length, block.checksum,
                                      QStringLiteral("верификация блока данных %1").arg(int(index) + 1)),
        [this, index](TProgTask *, TaskState state, QString &text) { OnBlockVerified(index, state, text); });
}

void ProgrammerController::OnBlockVerified(size_t index, TaskState state, const QString &text)
{
    if (state == tsFailed) {
        FJobFailed = true;
        ResetProgress();
        Finish(false, NotWrittenText(text));
        return;
    }
    // Any other state is ignored, as is a late result that arrives after the job has already
    // failed.
    if (state != tsDone || FJobFailed)
        return;
    // Counted before the cancel check, so a cancel taken here still finds this block among the
    // verified bytes.
    FFlashDone += FFirmware.blocks[index].length;
    if (EndIfCancelled())
        return;
    // With three blocks, index 2 gives 3 < 3, which is false, so the last verified block leads to
    // the execution point instead of another write.
    if (index + 1 < FFirmware.blocks.size()) {
        FlashBlock(index + 1);
        return;
    }
    FCollector->AddTask(std::make_unique<TSetExecutionPointTask>(FFirmware.ExecutionPoint()),
                         [this](TProgTask *, TaskState s, QString &text) {
                             if (s == tsFailed) {
                                 ResetProgress();
                                 Finish(false, NotWrittenText(text));
                             } else if (s == tsDone) {
                                 // text is a reference, so this message replaces the task's own
                                 // report for whoever reads it after the callback.
                                 text = QStringLiteral("Прошивка успешно записана.");
                                 Finish(true);
                             }
                         });
}

} // namespace vrs
