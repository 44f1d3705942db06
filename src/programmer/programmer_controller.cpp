/*
 * Joins a TConnectionSession, which holds the connection states and takes every event, with a
 * single TDeviceJob slot. Buttons and job starts become session events. The session acts on the
 * job through TSessionJobs (pause step, cancel, break). The job reports status, progress, pauses,
 * backups and its end through TJobHost. A job is kept only once the session reports it running
 * after JobStart, and it replaces the previous job, whose results stay readable until then. Status
 * lines are stored, logged and emitted; the progress bar stays full after a successful job until
 * the next one starts.
 */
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

// Delegates with TComProvider::Create as the factory.
TProgrammerController::TProgrammerController(TDeviceType type, TProgrammerMode mode,
                                           const QByteArray &documentJson, Prompt *prompt,
                                           QObject *parent)
    : TProgrammerController(type, mode, documentJson, prompt, &TComProvider::Create, parent)
{
}

TProgrammerController::TProgrammerController(TDeviceType type, TProgrammerMode mode,
                                           const QByteArray &documentJson, Prompt *prompt,
                                           TDAO::ProviderFactory createProvider, QObject *parent)
    : QObject(parent)
    , FType(type)
    , FMode(mode)
    , FPrompt(prompt)
    , FSession(std::make_unique<TConnectionSession>(mode, std::move(createProvider), static_cast<TSessionJobs *>(this)))
{
    // The document passed in is kept only in write mode; other modes ignore it.
    if (FMode == pmWriteConfig)
        FDocument = documentJson;

    TConnectionSession *s = FSession.get();
    // Session signals are relayed as the controller's own. LinkStateHandled resets the bar unless
    // a finished job's full bar is being kept.
    connect(s, &TConnectionSession::StatusChanged, this, &TProgrammerController::ShowStatus);
    connect(s, &TConnectionSession::SerialNumberChanged, this, &TProgrammerController::SerialNumberChanged);
    connect(s, &TConnectionSession::ControlsChanged, this, &TProgrammerController::ControlsChanged);
    connect(s, &TConnectionSession::ConnectFailed, this, &TProgrammerController::ConnectFailed);
    connect(s, &TConnectionSession::LoaderRetryStarted, this, &TProgrammerController::LoaderRetryStarted);
    connect(s, &TConnectionSession::LinkLost, this, &TProgrammerController::LinkLost);
    connect(s, &TConnectionSession::LinkStateHandled, this, &TProgrammerController::ResetProgress);
}

TProgrammerController::~TProgrammerController()
{
    // Members are destroyed after this body in reverse declaration order, FSession before FJob.
    Disconnect();
}

void TProgrammerController::SetLog(LogSink *log)
{
    FLog = log;
    // The same sink also receives the collector's traffic lines.
    Collector().SetTrafficLog(log);
}

void TProgrammerController::Connect()
{
    FSession->Dispatch(TConnEvent::Connect);
}

void TProgrammerController::Disconnect()
{
    FSession->Dispatch(TConnEvent::Disconnect);
}

// --- Starting a job -------------------------------------------------------------

void TProgrammerController::RunTransfer()
{
    // Other modes ignore the button; FReplaceWholeSet chooses between a restore and a merged write
    // of the same document.
    if (FMode == pmReadConfig)
        StartJob(std::make_unique<TReadConfigJob>(Host(), FTakeDamagedImage));
    else if (FMode == pmWriteConfig)
        StartJob(std::make_unique<TConfigWriteJob>(FReplaceWholeSet ? TJobKind::Restore : TJobKind::WriteConfig,
                                                   Host(), FType, FDocument, FBackups, FDocumentSource));
}

void TProgrammerController::RunBackup()
{
    if (FMode == pmReadConfig)
        StartJob(std::make_unique<TBackupJob>(Host(), FBackups));
}

bool TProgrammerController::LoadFirmwareFile(const QString &path, QString *error)
{
    // The absolute path is used for messages and as the job's source; the file itself is opened by
    // the path as given.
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

bool TProgrammerController::LoadFirmware(const QByteArray &bytes, QString *error)
{
    return LoadFirmwareImage(bytes, QString(), error);
}

bool TProgrammerController::LoadFirmwareImage(const QByteArray &bytes, const QString &source, QString *error)
{
    // The blocks of a running flash are read from the image while the tasks
    // run, so a new image may only be taken while the queue is idle.
    if (QueueBusy()) {
        if (error)
            *error = QStringLiteral("Дождитесь окончания текущей операции.");
        return false;
    }
    TFirmwareImage image;
    QString message;
    // A failed parse happens before any job exists, so the device is untouched and FJob still
    // holds the previous job.
    if (!ParseFirmwareImage(bytes, &image, &message)) {
        ShowStatus(message);
        if (error)
            *error = message;
        return false;
    }
    ShowStatus(QStringLiteral("Файл успешно прочитан: блоков %1, точек вызова %2")
                   .arg(image.blocks.size())
                   .arg(image.executions.size()));
    // The image moves into the job; if StartJob refuses, it is dropped together with the job.
    if (!StartJob(std::make_unique<TFlashJob>(Host(), std::move(image), source))) {
        if (error)
            *error = QStringLiteral("Устройство не готово: подключитесь к нему заново.");
        return false;
    }
    return true;
}

bool TProgrammerController::StartJob(std::unique_ptr<TDeviceJob> job)
{
    // Checked before dispatching, so a refused start sends no JobStart event.
    if (!CommandEnabled())
        return false;
    FSession->Dispatch(TConnEvent::JobStart);
    // The session decides: if JobStart does not leave it running a job, the new job is discarded
    // and FJob keeps the previous one.
    if (!JobRunning())
        return false;
    // The last job's results stay readable until the next one starts.
    FJob = std::move(job);
    // Cleared before ResetProgress, so a bar left full by the previous job is emptied.
    FProgressKept = false;
    ResetProgress();
    // FJob is set before this signal, so listeners can read Job() before any status or progress of
    // the new job.
    emit JobStarted(FJob->Kind());
    FJob->Start();
    return true;
}

// --- The job under way -----------------------------------------------------------

void TProgrammerController::Cancel()
{
    // Goes through the session so that its state and the job's move together; ignored whenever no
    // cancel is possible.
    if (CancelEnabled())
        FSession->Dispatch(TConnEvent::Cancel);
}

bool TProgrammerController::CancelEnabled() const
{
    // Becomes false once a cancel has been asked, so a second press dispatches nothing.
    return JobRunning() && FJob && !FJob->Ended() && !FJob->CancelAsked();
}

void TProgrammerController::RunPausedStep()
{
    if (FJob)
        FJob->RunPausedStep();
}

void TProgrammerController::CancelJob(bool pauseDropped)
{
    ShowStatus(QStringLiteral("Отмена: задание остановится после текущего блока данных..."));
    if (FJob)
        FJob->Cancel(pauseDropped);
}

void TProgrammerController::BreakJob(bool lost)
{
    if (FJob)
        FJob->Break(lost);
}

void TProgrammerController::JobEnded(TJobResult result, const QString &closing, const QString &box)
{
    // The session hears of the end before any of the signals below are emitted.
    FSession->Dispatch(TConnEvent::JobEnd);
    if (result == TJobResult::Ok) {
        // The bar stays full until the next job.
        const int total = int(qMax<qint64>(1, FJob->ProgressTotal()));
        emit ProgressChanged(0, total, total);
        // Later ResetProgress calls leave the bar alone until StartJob clears this flag.
        FProgressKept = true;
    }
    emit JobEndedWith(FJob->Kind(), result, closing);
    emit JobFinished(result == TJobResult::Ok);
    if (result != TJobResult::Ok && !box.isEmpty() && FPrompt) {
        // Never from inside a task's callback.
        const QPointer<TProgrammerController> self(this);
        // The QPointer skips the box if the controller is destroyed before the event loop runs the
        // lambda.
        QTimer::singleShot(0, this, [self, box] {
            if (self && self->FPrompt)
                self->FPrompt->Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), box);
        });
    }
}

QString TProgrammerController::BackupPath() const
{
    return FJob ? FJob->BackupPath() : QString();
}

QByteArray TProgrammerController::LastImage() const
{
    // These three results come only from a job of the matching type; after a job of another type
    // they return empty.
    const auto *job = dynamic_cast<const TConfigJob *>(FJob.get());
    return job ? job->Image() : QByteArray();
}

QByteArray TProgrammerController::Result() const
{
    const auto *job = dynamic_cast<const TReadConfigJob *>(FJob.get());
    return job ? job->Text() : QByteArray();
}

QByteArray TProgrammerController::DocumentBuffer() const
{
    const auto *job = dynamic_cast<const TConfigWriteJob *>(FJob.get());
    // With no write job yet, the document given to the constructor or to SetDocument.
    return job ? job->Document() : FDocument;
}

// --- Shared ------------------------------------------------------------------

void TProgrammerController::ShowStatus(const QString &text)
{
    // Stored for LastStatus before it is logged and emitted.
    FLastStatus = text;
    if (FLog)
        FLog->WriteLog(text);
    emit StatusChanged(text);
}

void TProgrammerController::ResetProgress()
{
    // (0, 0, 0) empties the bar.
    if (!FProgressKept)
        emit ProgressChanged(0, 0, 0);
}

} // namespace vrs
