// Reading a device's configuration set, and writing a document into it.
#include "programmer/programmer_controller.h"

#include "link/tasks.h"
#include "programmer/config_image.h"
#include "ui/core/prompt.h"

namespace vrs {

namespace {
constexpr uint8_t kReadConfigCode = 9;
constexpr uint8_t kWriteConfigCode = 7;
constexpr uint32_t kConfigAddress = 0;
}

void ProgrammerController::RunTransfer()
{
    // Calls in any other mode are ignored, before a job is started.
    if (FMode != pmReadConfig && FMode != pmWriteConfig)
        return;
    if (!StartJob())
        return;
    auto task = std::make_unique<TReadTask>(
        kReadConfigCode, kConfigAddress, FCollector->MaxPacketSize(), QStringLiteral("Чтение конфигурации"),
        [this](TProgTask *t, uint32_t, uint32_t pos, uint32_t mx) { Progress(t, pos, mx); });
    FCollector->AddTask(std::move(task),
                         [this](TProgTask *t, TaskState s, QString &text) { OnReadState(t, s, text); });
}

void ProgrammerController::OnReadState(TProgTask *task, TaskState state, QString &text)
{
    ResetProgress();
    // Cancellation is checked only once the read has ended. FImage takes the buffer before that
    // check, so a cancelled job still holds what was read.
    if (state == tsFailed || state == tsDone) {
        if (state == tsDone)
            FImage = static_cast<TReadTask *>(task)->Buffer();
        if (EndIfCancelled(&text))
            return;
    }
    if (state == tsFailed) {
        text = QStringLiteral("Не удалось прочитать файл. ") + text;
        // In write mode, a failed read is not the end: the job's read-failed step follows and can
        // still write over the device's set.
        if (FMode == pmWriteConfig)
            RunJobStep(jsReadFailed);
        else
            Finish(false);
    } else if (state == tsDone) {
        // FWork takes a second copy of the buffer, which CheckImage validates and then replaces.
        FWork = static_cast<TReadTask *>(task)->Buffer();
        RunJobStep(jsCheckImage);
    }
}

void ProgrammerController::CheckImage()
{
    if (EndIfCancelled())
        return;
    if (!ConfigImageCrcOk(FWork)) {
        ShowStatus(QStringLiteral("Ошибка проверки CRC"));
        // takeDamaged applies only to reading; a write always asks before using a damaged image.
        const bool take = FMode == pmReadConfig && FTakeDamagedImage;
        if (!take && (!FPrompt || !FPrompt->Ask(QStringLiteral("Предупреждение"),
                                         QStringLiteral("Контрольная сумма файла конфигурации не воспадает!\r\nПродолжить")))) {
            FWork.clear();
            Finish(false);
            return;
        }
    }
    const QByteArray text = ConfigImageText(FWork);
    if (FMode == pmReadConfig) {
        // In read mode the result is the text alone, with the length field and CRC stripped.
        FWork = text;
        Finish(true);
        return;
    }
    // Nothing goes to the device before the set it holds is safely kept.
    if ((FReplaceWholeSet && !AskReplaceWholeSet(text)) || !KeepBackup()) {
        FWork.clear();
        Finish(false);
        return;
    }
    // Only a merge write folds the document's member into the stored set; a whole-set replace
    // writes FDocument as it is.
    if (!FReplaceWholeSet)
        FDocument = MergeConfiguration(text, FDocument, FType);
    WriteDocument();
}

void ProgrammerController::AskAfterFailedRead()
{
    if (EndIfCancelled())
        return;
    if (FPrompt && FPrompt->Ask(QStringLiteral("Предупреждение"),
                                   QStringLiteral("Записанная конфигурация повреждена!\r\n"
                                                  "Запись текущей конфигурации сотрет другие записи!\r\n"
                                                  "Продолжить?"))) {
        // The write proceeds with no backup, because the device's set could not be read.
        ShowStatus(QStringLiteral("Резервная копия не сделана: конфигурацию устройства прочитать не удалось."));
        WriteDocument();
        return;
    }
    Finish(false);
}

void ProgrammerController::WriteDocument()
{
    // The write task reads its bytes from the work buffer while it runs;
    // nothing touches the buffer again until the task has ended.
    FWork = BuildConfigImage(FDocument);
    // The flag is set before the task is queued, so a failure or cancel that comes later counts
    // the device as possibly changed.
    FDeviceTouched = true;
    auto task = std::make_unique<TWriteTask>(
        kWriteConfigCode, reinterpret_cast<const uint8_t *>(FWork.constData()), uint32_t(FWork.size()),
        kConfigAddress, FCollector->MaxPacketSize(), QStringLiteral("Запись конфигурации"),
        [this](TProgTask *t, uint32_t, uint32_t pos, uint32_t mx) { Progress(t, pos, mx); });
    FCollector->AddTask(std::move(task),
                         [this](TProgTask *, TaskState s, QString &text) { OnWriteState(s, text); });
}

void ProgrammerController::OnWriteState(TaskState state, QString &text)
{
    // On success, progress is left as it stands, and the verify task is queued next.
    if (state != tsDone)
        ResetProgress();
    if ((state == tsFailed || state == tsDone) && EndIfCancelled(&text))
        return;
    if (state == tsFailed) {
        const QString reason = text;
        text = QStringLiteral("Не удалось записать файл. ") + text;
        Finish(false, NotWrittenText(reason));
    } else if (state == tsDone) {
        // The verify task is chained from the write's done state, so verification runs only after
        // the whole image is sent.
        text = QStringLiteral("Конфигурация успещно записана. ") + text;
        FCollector->AddTask(std::make_unique<TVerifyConfTask>(),
                             [this](TProgTask *, TaskState s, QString &text) { OnVerifyConfState(s, text); });
    }
}

void ProgrammerController::OnVerifyConfState(TaskState state, QString &text)
{
    if (state == tsFailed) {
        ResetProgress();
        // The job is marked failed before the rewrite question, so declining it ends the job as a
        // failure.
        FJobFailed = true;
        RunJobStep(jsVerifyFailed);
    } else if (state == tsDone) {
        // The verification's line is the last of the job: it says where the
        // old set went.
        if (!FBackupPath.isEmpty())
            text += QStringLiteral(" Резервная копия прежней конфигурации: ") + FBackupPath;
        Finish(true);
    }
}

void ProgrammerController::AskAfterFailedVerify()
{
    if (EndIfCancelled())
        return;
    // A rewrite rebuilds the image from FDocument, which already holds the merged set, so the
    // merge is not applied twice.
    if (FPrompt && FPrompt->Ask(QStringLiteral("Ошибка"),
                                   QStringLiteral("Ошибка верификации конфигурации!\r\nПовторить запись?"))) {
        WriteDocument();
        return;
    }
    Finish(false);
}

} // namespace vrs
