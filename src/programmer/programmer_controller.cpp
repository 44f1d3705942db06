#include "programmer/programmer_controller.h"

#include "link/com_provider.h"
#include "link/log_sink.h"
#include "programmer/config_jobs.h"
#include "programmer/flash_job.h"
#include "ui/core/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace vrs {

ProgrammerController::ProgrammerController(DeviceType type, ProgrammerMode mode,
                                           const QByteArray &documentJson, Prompt *prompt,
                                           QObject *parent)
    : ProgrammerController(type, mode, documentJson, prompt, &TComProvider::Create, parent)
{
}

ProgrammerController::ProgrammerController(DeviceType type, ProgrammerMode mode,
                                           const QByteArray &documentJson, Prompt *prompt,
                                           TDAO::ProviderFactory createProvider, QObject *parent)
    : QObject(parent)
    , FType(type)
    , FMode(mode)
    , FPrompt(prompt)
    , FSession(std::make_unique<TConnectionSession>(mode, std::move(createProvider), static_cast<TSessionJobs *>(this)))
{
    if (FMode == pmWriteConfig)
        FDocument = documentJson;

    TConnectionSession *s = FSession.get();
    connect(s, &TConnectionSession::statusChanged, this, &ProgrammerController::ShowStatus);
    connect(s, &TConnectionSession::serialNumberChanged, this, &ProgrammerController::serialNumberChanged);
    connect(s, &TConnectionSession::controlsChanged, this, &ProgrammerController::controlsChanged);
    connect(s, &TConnectionSession::connectFailed, this, &ProgrammerController::connectFailed);
    connect(s, &TConnectionSession::loaderRetryStarted, this, &ProgrammerController::loaderRetryStarted);
    connect(s, &TConnectionSession::linkLost, this, &ProgrammerController::linkLost);
    connect(s, &TConnectionSession::linkStateHandled, this, &ProgrammerController::ResetProgress);
}

ProgrammerController::~ProgrammerController()
{
    Disconnect();
}

void ProgrammerController::SetLog(LogSink *log)
{
    FLog = log;
    Collector().SetTrafficLog(log);
}

void ProgrammerController::Connect()
{
    FSession->Dispatch(ConnEvent::Connect);
}

void ProgrammerController::Disconnect()
{
    FSession->Dispatch(ConnEvent::Disconnect);
}

// --- Starting a job -------------------------------------------------------------

void ProgrammerController::RunTransfer()
{
    if (FMode == pmReadConfig)
        StartJob(std::make_unique<TReadConfigJob>(Host(), FTakeDamagedImage));
    else if (FMode == pmWriteConfig)
        StartJob(std::make_unique<TConfigWriteJob>(FReplaceWholeSet ? JobKind::Restore : JobKind::WriteConfig,
                                                   Host(), FType, FDocument, FBackups, FDocumentSource));
}

void ProgrammerController::RunBackup()
{
    if (FMode == pmReadConfig)
        StartJob(std::make_unique<TBackupJob>(Host(), FBackups));
}

bool ProgrammerController::LoadFirmwareFile(const QString &path, QString *error)
{
    const QString fullName = QFileInfo(path).absoluteFilePath();
    ShowStatus(QStringLiteral("Чтение файла прошивки: ") + fullName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = QStringLiteral("Не удалось открыть файл прошивки \"%1\": %2").arg(fullName, file.errorString());
        ShowStatus(message);
        if (error)
            *error = message;
        return false;
    }
    return LoadFirmwareImage(file.readAll(), fullName, error);
}

bool ProgrammerController::LoadFirmware(const QByteArray &bytes, QString *error)
{
    return LoadFirmwareImage(bytes, QString(), error);
}

bool ProgrammerController::LoadFirmwareImage(const QByteArray &bytes, const QString &source, QString *error)
{
    // The blocks of a running flash are read from the image while the tasks
    // run, so a new image may only be taken while the queue is idle.
    if (QueueBusy()) {
        if (error)
            *error = QStringLiteral("Дождитесь окончания текущей операции.");
        return false;
    }
    FirmwareImage image;
    QString message;
    if (!ParseFirmwareImage(bytes, &image, &message)) {
        ShowStatus(message);
        if (error)
            *error = message;
        return false;
    }
    ShowStatus(QStringLiteral("Файл успешно прочитан: блоков %1, точек вызова %2")
                   .arg(image.blocks.size())
                   .arg(image.executions.size()));
    if (!StartJob(std::make_unique<TFlashJob>(Host(), std::move(image), source))) {
        if (error)
            *error = QStringLiteral("Устройство не готово: подключитесь к нему заново.");
        return false;
    }
    return true;
}

bool ProgrammerController::StartJob(std::unique_ptr<TDeviceJob> job)
{
    if (!CommandEnabled())
        return false;
    FSession->Dispatch(ConnEvent::JobStart);
    if (!JobRunning())
        return false;
    // The last job's results stay readable until the next one starts.
    FJob = std::move(job);
    FProgressKept = false;
    ResetProgress();
    emit jobStarted(FJob->Kind());
    FJob->Start();
    return true;
}

// --- The job under way -----------------------------------------------------------

void ProgrammerController::Cancel()
{
    if (CancelEnabled())
        FSession->Dispatch(ConnEvent::Cancel);
}

bool ProgrammerController::CancelEnabled() const
{
    return JobRunning() && FJob && !FJob->Ended() && !FJob->CancelAsked();
}

void ProgrammerController::RunPausedStep()
{
    if (FJob)
        FJob->RunPausedStep();
}

void ProgrammerController::CancelJob(bool pauseDropped)
{
    ShowStatus(QStringLiteral("Отмена: задание остановится после текущего блока данных..."));
    if (FJob)
        FJob->Cancel(pauseDropped);
}

void ProgrammerController::BreakJob(bool lost)
{
    if (FJob)
        FJob->Break(lost);
}

void ProgrammerController::JobEnded(JobResult result, const QString &closing, const QString &box)
{
    FSession->Dispatch(ConnEvent::JobEnd);
    if (result == JobResult::Ok) {
        // The bar stays full until the next job.
        const int total = int(qMax<qint64>(1, FJob->ProgressTotal()));
        emit progressChanged(0, total, total);
        FProgressKept = true;
    }
    emit jobEnded(FJob->Kind(), result, closing);
    emit jobFinished(result == JobResult::Ok);
    if (result != JobResult::Ok && !box.isEmpty() && FPrompt) {
        // Never from inside a task's callback.
        const QPointer<ProgrammerController> self(this);
        QTimer::singleShot(0, this, [self, box] {
            if (self && self->FPrompt)
                self->FPrompt->Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), box);
        });
    }
}

QString ProgrammerController::BackupPath() const
{
    return FJob ? FJob->BackupPath() : QString();
}

QByteArray ProgrammerController::LastImage() const
{
    const auto *job = dynamic_cast<const TConfigJob *>(FJob.get());
    return job ? job->Image() : QByteArray();
}

QByteArray ProgrammerController::Result() const
{
    const auto *job = dynamic_cast<const TReadConfigJob *>(FJob.get());
    return job ? job->Text() : QByteArray();
}

QByteArray ProgrammerController::DocumentBuffer() const
{
    const auto *job = dynamic_cast<const TConfigWriteJob *>(FJob.get());
    return job ? job->Document() : FDocument;
}

// --- Shared ------------------------------------------------------------------

void ProgrammerController::ShowStatus(const QString &text)
{
    FLastStatus = text;
    if (FLog)
        FLog->WriteLog(text);
    emit statusChanged(text);
}

void ProgrammerController::ResetProgress()
{
    if (!FProgressKept)
        emit progressChanged(0, 0, 0);
}

} // namespace vrs
