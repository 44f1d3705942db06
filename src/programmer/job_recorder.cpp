/*
 * Keeps a journal record of each job a programmer controller runs by following the controller's
 * signals. JobStarted builds a record, writes it at once and keeps it in FRecord with FOpen set.
 * JobEndedWith fills in the end, writes the record again and syncs the journal, and Amend can
 * rewrite that same record later. SetSource and SetNextKind must be called before the job starts,
 * since OnStarted uses both and then drops them. Separately, a newly read serial number, once the
 * controller is ready, makes the recorder report that device's last journal record.
 */
#include "programmer/job_recorder.h"

#include "devices/device_types.h"
#include "journal/journal.h"
#include "programmer/flash_job.h"
#include "programmer/programmer_controller.h"

#include <QFile>
#include <QTimer>

namespace vrs {

namespace {

// A value outside the switch falls back to Read.
TJournalKind KindOf(TJobKind kind)
{
    switch (kind) {
    case TJobKind::ReadConfig: return TJournalKind::Read;
    case TJobKind::WriteConfig: return TJournalKind::Write;
    case TJobKind::Restore: return TJournalKind::Restore;
    case TJobKind::KeepBackup: return TJournalKind::Backup;
    case TJobKind::Flash: return TJournalKind::Flash;
    }
    return TJournalKind::Read;
}

// A value outside the switch falls back to Failed.
TJournalResult ResultOf(TJobResult result)
{
    switch (result) {
    case TJobResult::Ok: return TJournalResult::Ok;
    case TJobResult::Failed: return TJournalResult::Failed;
    case TJobResult::Cancelled: return TJournalResult::Cancelled;
    }
    return TJournalResult::Failed;
}

// The document type of a configuration read or write, by the name vrs5ctl
// gives it ("plm"); a flash, a backup and a restore (a whole set) have none.
QString DeviceTypeName(TJournalKind kind, TDeviceType type)
{
    if (kind != TJournalKind::Read && kind != TJournalKind::Write)
        return QString();
    const TDeviceDescriptor *descriptor = FindDeviceType(type);
    // An unknown type, or one without documents, gives an empty name; otherwise the descriptor's
    // Id in lower case.
    return descriptor && descriptor->HasDocuments() ? descriptor->Id.toLower() : QString();
}

} // namespace

TJobRecorder::TJobRecorder(TProgrammerController &controller, TJournal &journal, QObject *parent)
    : QObject(parent), FController(controller), FJournal(journal)
{
    connect(&controller, &TProgrammerController::JobStarted, this, &TJobRecorder::OnStarted);
    // The job kind is ignored here because the record already holds the kind chosen at start.
    connect(&controller, &TProgrammerController::JobEndedWith, this,
            [this](TJobKind, TJobResult result, const QString &lastStatus) { OnEnded(int(result), lastStatus); });
    connect(&controller, &TProgrammerController::SerialNumberChanged, this, &TJobRecorder::OnSerialNumber);
    // Each status change retries a pending last-work line, which waits until the controller is
    // ready.
    connect(&controller, &TProgrammerController::StatusChanged, this, &TJobRecorder::TellLastWork);
}

TJobRecorder::~TJobRecorder()
{
    if (FOpen) {
        FRecord->result = TJournalResult::Interrupted;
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
    // With no job nothing is recorded, and a pending source and kind are kept for the next start.
    const TDeviceJob *job = FController.Job();
    if (!job)
        return;
    // A kind set by SetNextKind overrides the job's own and is reset so it applies to one job
    // only.
    const TJournalKind kind = FNextKind.value_or(KindOf(job->Kind()));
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
            // A file that cannot be opened keeps its path but leaves the hash empty.
            if (file.open(QIODevice::ReadOnly))
                r.fileSha256 = Sha256Hex(file.readAll());
        }
    }
    // The pending source is cleared whether or not it was used, so it never carries over to a
    // later job.
    FSourceGiven = false;
    FSourcePath.clear();
    FSourceBytes.clear();
    FRecord = r;
    FOpen = true;
    FJournal.Put(r);
}

void TJobRecorder::OnEnded(int result, const QString &lastStatus)
{
    // An end with no recorded start, such as a job that was null at start, is ignored.
    if (!FOpen)
        return;
    FOpen = false;
    TJournalRecord &r = *FRecord;
    r.ended = QDateTime::currentDateTimeUtc();
    r.result = ResultOf(TJobResult(result));
    r.message = lastStatus;
    // A serial number read during the job replaces the one from the start, but an empty one does
    // not erase it.
    if (!FController.SerialNumber().isEmpty())
        r.serial = FController.SerialNumber();
    r.backup = FController.BackupPath();
    FJournal.Put(r);
    // Only the end write is synced; the start write is not.
    FJournal.Sync();
    emit Recorded(r);
}

void TJobRecorder::OnSerialNumber(const QString &serial)
{
    // The serial already reported is ignored, so reading it again does not repeat the line.
    FPendingSerial = serial == FToldSerial ? QString() : serial;
    // A read sets up before the serial number comes; no status line need
    // follow then.
    if (!FPendingSerial.isEmpty() && FController.IsReady())
        QTimer::singleShot(0, this, &TJobRecorder::TellLastWork);
}

void TJobRecorder::TellLastWork()
{
    // Waits until the controller is ready and still has the same serial; the next StatusChanged
    // tries again.
    if (FPendingSerial.isEmpty() || !FController.IsReady() || FPendingSerial != FController.SerialNumber())
        return;
    // Marked as told before the lookup, so a device with no record is not looked up again.
    FToldSerial = FPendingSerial;
    FPendingSerial.clear();
    if (const std::optional<TJournalRecord> last = FJournal.LastRecordOf(FToldSerial))
        emit LastWork(LastWorkLine(*last));
}

void TJobRecorder::Amend(const std::function<void(TJournalRecord &)> &change)
{
    if (!FRecord)
        return;
    change(*FRecord);
    FJournal.Put(*FRecord);
    // While the job is open, OnEnded will sync; after the end, this sync is the only one.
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
