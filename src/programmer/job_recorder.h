#pragma once

#include "journal/journal_record.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vrs {

class TProgrammerController;
class TJournal;

// Writes a journal record of every job a programmer controller runs: when
// the job starts (so a job whose program is killed shows as interrupted)
// and again when it ends, with the device, the file, the backup kept and
// the result with the last status line.  The programmer window and each
// device of vrs5ctl have one beside their controller.
class TJobRecorder : public QObject {
    Q_OBJECT
public:
    TJobRecorder(TProgrammerController &controller, TJournal &journal, QObject *parent = nullptr);
    // A job still open is recorded as interrupted: nothing will tell its end.
    ~TJobRecorder() override;

    // The file the next job writes (a configuration, a restored set, a
    // firmware image) and its bytes as read, for the record's file and
    // hash.  Without it the record takes the job's own source file, if any.
    void SetSource(const QString &path, const QByteArray &bytes);
    // The next job is recorded as this kind (a read that keeps the device's
    // set in a file of the user's is a backup).
    void SetNextKind(TJournalKind kind) { FNextKind = kind; }

    // The record of the job under way or the last one; null before the first.
    const TJournalRecord *Record() const { return FRecord ? &*FRecord : nullptr; }
    // Changes the last job's record and writes it again: what is known only
    // after the job, such as the file a read was saved into.
    void Amend(const std::function<void(TJournalRecord &)> &change);
    // The last read was saved into this file with these bytes.
    void NoteSaved(const QString &path, const QByteArray &bytes);

signals:
    // A job's record has been written with its end.
    void Recorded(const vrs::TJournalRecord &record);
    // The connected device's last record in the journal, as a line for the
    // engineer ("Последняя работа с устройством: ..."): once per device
    // connected, when its serial number has been read and the journal has
    // a record of it.
    void LastWork(const QString &line);

private:
    void OnStarted();
    void OnEnded(int result, const QString &lastStatus);
    void OnSerialNumber(const QString &serial);
    // Tells the last record of the device once the connection is set up,
    // after the status line that says so.
    void TellLastWork();

    TProgrammerController &FController;
    TJournal &FJournal;
    std::optional<TJournalRecord> FRecord;
    bool FOpen = false;
    QString FSourcePath;
    QByteArray FSourceBytes;
    bool FSourceGiven = false;
    std::optional<TJournalKind> FNextKind;
    // The device whose last record is still to be told, and the one told: a
    // reconnect within a job reads the same serial number again, and the
    // record then is this window's own.
    QString FPendingSerial;
    QString FToldSerial;
};

} // namespace vrs
