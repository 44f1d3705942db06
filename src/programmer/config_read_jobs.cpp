// Reading a device's configuration set: handed back, or kept as a backup.
#include "programmer/config_jobs.h"

#include "link/task_collector.h"
#include "link/tasks.h"
#include "programmer/config_image.h"
#include "ui/core/prompt.h"

#include <QDir>

namespace vrs {

namespace {
constexpr uint8_t kReadConfigCode = 9;
constexpr uint32_t kConfigAddress = 0;
} // namespace

// Both buffers are cleared first, so a failed read leaves Image() and Text() empty.
void TConfigJob::ReadStored()
{
    FImage.clear();
    FText.clear();
    auto task = std::make_unique<TReadTask>(
        kReadConfigCode, kConfigAddress, Host().JobCollector().MaxPacketSize(), QStringLiteral("Чтение конфигурации"),
        [this](TProgTask *t, uint32_t, uint32_t pos, uint32_t mx) { ReportProgress(t, pos, mx, false); });
    // Only the done and failed states end the step; any other state just resets progress. On
    // failure, the task's message gets a prefix.
    Queue(std::move(task), [this](TProgTask *t, TTaskState state, QString &text) {
        ResetProgress();
        if (state == tsDone) {
            FImage = static_cast<TReadTask *>(t)->Buffer();
            StepEnded(true, &text);
        } else if (state == tsFailed) {
            text = QStringLiteral("Не удалось прочитать файл. ") + text;
            StepEnded(false, &text);
        }
    });
}

void TConfigJob::CheckImage(bool takeDamaged)
{
    // A mismatch is accepted only when takeDamaged is set or the prompt answers yes; having no
    // prompt counts as no.
    if (!ConfigImageCrcOk(FImage)) {
        Status(QStringLiteral("Ошибка проверки CRC"));
        Prompt *prompt = JobPrompt();
        if (!takeDamaged
            && (!prompt || !prompt->Ask(QStringLiteral("Предупреждение"),
                                        QStringLiteral("Контрольная сумма файла конфигурации не воспадает!\r\nПродолжить")))) {
            StepEnded(false);
            return;
        }
    }
    // For an accepted damaged image whose length field is wrong, this text is empty.
    FText = ConfigImageText(FImage);
    StepEnded(true);
}

bool TConfigJob::KeepImage(const TBackupStore &store, TBackupStore::TSaved *saved, const QString &consequence)
{
    QString error;
    // Saves under the host's serial number; the consequence is appended to the store's message for
    // both the status line and the box.
    if (!store.Save(Host().JobSerialNumber(), FImage, saved, &error)) {
        const QString text = error + consequence;
        Status(QStringLiteral("Ошибка: ") + text);
        if (Prompt *prompt = JobPrompt())
            prompt->Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), text);
        return false;
    }
    // The backup path is set only when something was kept, preferring the ".vr5" through Shown.
    if (!saved->IsEmpty())
        SetBackupPath(saved->Shown());
    return true;
}

// --- Read --------------------------------------------------------------------

const TDeviceJob::TStep TReadConfigJob::kSteps[StepCount] = {
    // step      success     failure    success, cancel  failure, cancel  paused stops  writes
    {ReadStored, CheckImage, EndFailed, EndCancelled,    EndCancelled,    false, true,  false},
    {CheckImage, EndOk,      EndFailed, EndOk,           EndFailed,       true,  false, false},
};

TReadConfigJob::TReadConfigJob(TJobHost &host, bool takeDamaged)
    : TConfigJob(TJobKind::ReadConfig, host, kSteps, StepCount), FTakeDamaged(takeDamaged)
{
}

void TReadConfigJob::Run(int step)
{
    switch (Step(step)) {
    case ReadStored: TConfigJob::ReadStored(); break;
    case CheckImage: TConfigJob::CheckImage(FTakeDamaged); break;
    case StepCount: break;
    }
}

// The device is never written by a read, so the text does not depend on deviceChanged.
QString TReadConfigJob::CancelText(bool) const
{
    return QStringLiteral("Чтение конфигурации отменено. Устройство не изменено.");
}

// --- Backup on demand ------------------------------------------------------------

const TDeviceJob::TStep TBackupJob::kSteps[StepCount] = {
    // step      success     failure    success, cancel  failure, cancel  paused stops  writes
    {ReadStored, CheckImage, EndFailed, EndCancelled,    EndCancelled,    false, true,  false},
    // A damaged image is what a backup must keep most of all: no question.
    {CheckImage, KeepBackup, EndFailed, KeepBackup,      EndFailed,       true,  false, false},
    {KeepBackup, EndOk,      EndFailed, EndOk,           EndFailed,       false, false, false},
};

TBackupJob::TBackupJob(TJobHost &host, const TBackupStore &store)
    : TConfigJob(TJobKind::KeepBackup, host, kSteps, StepCount), FStore(store)
{
}

void TBackupJob::Run(int step)
{
    switch (Step(step)) {
    case ReadStored: TConfigJob::ReadStored(); break;
    // Always true: a backup takes a damaged image without a question, and Save keeps it whole as
    // ".bin".
    case CheckImage: TConfigJob::CheckImage(true); break;
    case KeepBackup: Keep(); break;
    case StepCount: break;
    }
}

QString TBackupJob::CancelText(bool) const
{
    return QStringLiteral("Чтение конфигурации отменено. Устройство не изменено.");
}

void TBackupJob::Keep()
{
    TBackupStore::TSaved &saved = FKept;
    if (!KeepImage(FStore, &saved, QString())) {
        StepEnded(false);
        return;
    }
    // An empty set keeps nothing; the step fails so that the job does not report a backup that
    // does not exist.
    if (saved.IsEmpty()) {
        Status(QStringLiteral("В устройстве пустая конфигурация: сохранять нечего."));
        StepEnded(false);
        return;
    }
    QString text = QStringLiteral("Резервная копия конфигурации устройства: ") + QDir::toNativeSeparators(saved.Shown());
    // The ".bin" is named separately only when it lies beside a ".vr5"; when it is alone, Shown
    // already names it.
    if (!saved.damaged.isEmpty() && !saved.config.isEmpty())
        text += QStringLiteral(" (повреждённый образ целиком: ") + QDir::toNativeSeparators(saved.damaged) + u')';
    Status(text);
    // BackupPath was set by KeepImage to the same file that Shown names.
    Host().JobBackupSaved(BackupPath());
    StepEnded(true);
}

} // namespace vrs
