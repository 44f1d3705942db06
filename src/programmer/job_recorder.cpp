#include "programmer/job_recorder.h"

#include "journal/journal.h"
#include "programmer/flash_job.h"
#include "programmer/programmer_controller.h"

#include <QFile>
#include <QTimer>

namespace vrs {

namespace {

JournalKind KindOf(JobKind kind)
{
    switch (kind) {
    case JobKind::ReadConfig: return JournalKind::Read;
    case JobKind::WriteConfig: return JournalKind::Write;
    case JobKind::Restore: return JournalKind::Restore;
    case JobKind::KeepBackup: return JournalKind::Backup;
    case JobKind::Flash: return JournalKind::Flash;
    }
    return JournalKind::Read;
}

JournalResult ResultOf(JobResult result)
{
    switch (result) {
    case JobResult::Ok: return JournalResult::Ok;
    case JobResult::Failed: return JournalResult::Failed;
    case JobResult::Cancelled: return JournalResult::Cancelled;
    }
    return JournalResult::Failed;
}

// The document type of a configuration read or write; a flash, a backup
// and a restore (a whole set) have none.
QString DeviceTypeName(JournalKind kind, DeviceType type)
{
    if (kind != JournalKind::Read && kind != JournalKind::Write)
        return QString();
    switch (type) {
    case dtPLM: return QStringLiteral("plm");
    case dtNTRV: return QStringLiteral("ntrv");
    case dtZMT: return QStringLiteral("zmt");
    default: return QString();
    }
}

} // namespace

TJobRecorder::TJobRecorder(ProgrammerController &controller, TJournal &journal, QObject *parent)
    : QObject(parent), FController(controller), FJournal(journal)
{
    connect(&controller, &ProgrammerController::jobStarted, this, &TJobRecorder::OnStarted);
    connect(&controller, &ProgrammerController::jobEnded, this,
            [this](JobKind, JobResult result, const QString &lastStatus) { OnEnded(int(result), lastStatus); });
    connect(&controller, &ProgrammerController::serialNumberChanged, this, &TJobRecorder::OnSerialNumber);
    connect(&controller, &ProgrammerController::statusChanged, this, &TJobRecorder::TellLastWork);
}

TJobRecorder::~TJobRecorder()
{
    if (FOpen) {
        FRecord->result = JournalResult::Interrupted;
        FJournal.Put(*FRecord);
    }
}

void TJobRecorder::SetSource(const QString &path, const QByteArray &bytes)
{
    FSourcePath = path;
    FSourceBytes = bytes;
    FSourceGiven = true;
}

void TJobRecorder::OnStarted()
{
    const TDeviceJob *job = FController.Job();
    if (!job)
        return;
    const JournalKind kind = FNextKind.value_or(KindOf(job->Kind()));
    FNextKind.reset();
    TJournalRecord r = FJournal.NewRecord(kind);
    r.port = FController.PortName();
    r.serial = FController.SerialNumber();
    r.deviceType = DeviceTypeName(kind, FController.Type());
    if (FSourceGiven) {
        r.file = FSourcePath;
        r.fileSha256 = Sha256Hex(FSourceBytes);
    } else if (!job->Source().isEmpty()) {
        r.file = job->Source();
        // The image as the job sends it; other sources are read again here,
        // right after the job took them.
        if (const auto *flash = dynamic_cast<const TFlashJob *>(job)) {
            r.fileSha256 = Sha256Hex(flash->Bytes());
        } else {
            QFile file(r.file);
            if (file.open(QIODevice::ReadOnly))
                r.fileSha256 = Sha256Hex(file.readAll());
        }
    }
    FSourceGiven = false;
    FSourcePath.clear();
    FSourceBytes.clear();
    FRecord = r;
    FOpen = true;
    FJournal.Put(r);
}

void TJobRecorder::OnEnded(int result, const QString &lastStatus)
{
    if (!FOpen)
        return;
    FOpen = false;
    TJournalRecord &r = *FRecord;
    r.ended = QDateTime::currentDateTimeUtc();
    r.result = ResultOf(JobResult(result));
    r.message = lastStatus;
    if (!FController.SerialNumber().isEmpty())
        r.serial = FController.SerialNumber();
    r.backup = FController.BackupPath();
    FJournal.Put(r);
    FJournal.Sync();
    emit recorded(r);
}

void TJobRecorder::OnSerialNumber(const QString &serial)
{
    FPendingSerial = serial == FToldSerial ? QString() : serial;
    // A read sets up before the serial number comes; no status line need
    // follow then.
    if (!FPendingSerial.isEmpty() && FController.IsReady())
        QTimer::singleShot(0, this, &TJobRecorder::TellLastWork);
}

void TJobRecorder::TellLastWork()
{
    if (FPendingSerial.isEmpty() || !FController.IsReady() || FPendingSerial != FController.SerialNumber())
        return;
    FToldSerial = FPendingSerial;
    FPendingSerial.clear();
    if (const std::optional<TJournalRecord> last = FJournal.LastRecordOf(FToldSerial))
        emit lastWork(LastWorkLine(*last));
}

void TJobRecorder::Amend(const std::function<void(TJournalRecord &)> &change)
{
    if (!FRecord)
        return;
    change(*FRecord);
    FJournal.Put(*FRecord);
    if (!FOpen)
        FJournal.Sync();
}

void TJobRecorder::NoteSaved(const QString &path, const QByteArray &bytes)
{
    Amend([&](TJournalRecord &r) {
        r.file = path;
        r.fileSha256 = Sha256Hex(bytes);
    });
}

} // namespace vrs
