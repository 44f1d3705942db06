#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrs {

// The kinds of device job a record tells of.
enum class TJournalKind : uint8_t { Read, Write, Restore, Backup, Flash };

// How a job ended.  Running: the record of a job under way (no end yet);
// a job whose program ended without finishing it is Interrupted.
enum class TJournalResult : uint8_t { Running, Ok, Failed, Cancelled, Interrupted };

// The names records are stored, filtered and printed with: "read", "write",
// "restore", "backup", "flash"; "running", "ok", "failed", "cancelled",
// "interrupted".
QString JournalKindName(TJournalKind kind);
std::optional<TJournalKind> JournalKindFromName(const QString &name);
QString JournalResultName(TJournalResult result);
std::optional<TJournalResult> JournalResultFromName(const QString &name);
// Every kind and result, in the order above.
QList<TJournalKind> AllJournalKinds();
QList<TJournalResult> AllJournalResults();

// The words the windows show: "запись конфигурации", "успешно".
QString JournalKindText(TJournalKind kind);
QString JournalResultText(TJournalResult result);

// One device job.
struct TJournalRecord {
    QString id;            // unique, made when the job starts
    QDateTime started;     // UTC
    QDateTime ended;       // UTC; null while running and for an interrupted job
    TJournalKind kind = TJournalKind::Read;
    QString port;
    QString serial;        // as the device told it; empty when it gave none
    QString deviceType;    // "plm", "ntrv", "zmt"; empty for flash, backup and restore
    QString file;          // written or flashed, or the one a read was saved into
    QString fileSha256;    // of the file's bytes as sent or saved, lower-case hex
    QString backup;        // the device's set kept before a write or restore, or by a backup
    TJournalResult result = TJournalResult::Running;
    QString message;       // the last status line the engineer read
    QString program;       // "configurator" or "vrs5ctl"
    QString version;
    QString user;          // login name
    QString host;
    // Which running program owns a record without an end, so that another
    // program on the machine can tell a job under way from one whose
    // program is gone.  Kept only in the local journal.
    QString process;

    bool operator==(const TJournalRecord &other) const;
    bool operator!=(const TJournalRecord &other) const { return !(*this == other); }
};

// Lower-case hex SHA-256 of the bytes.
QString Sha256Hex(const QByteArray &bytes);

// "Последняя работа с устройством: запись конфигурации 12.12.2026 14:03,
// успешно, ivanov@laptop-3": the start in local time.
QString LastWorkLine(const TJournalRecord &record);

// Times as they are stored in the local journal and printed: ISO 8601 in UTC
// with milliseconds ("2026-12-12T11:03:00.000Z"), so that text order is
// time order.
QString JournalTimeText(const QDateTime &time);
QDateTime JournalTimeFromText(const QString &text);

} // namespace vrs
