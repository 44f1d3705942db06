#pragma once

#include "journal/journal_record.h"
#include "journal/journal_server.h"
#include "journal/journal_sql.h"
#include "journal/journal_store.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace vrs {

class TJournalSender;

// The journal of device jobs of one program run: every record goes into
// the local journal file first, then, from a thread of its own, to the
// team's server when one is set.  Nothing here ever fails a device job: a
// record that cannot be written now is kept and written with the next one,
// and a server that cannot be reached gets the records on a later round.
// What goes wrong is told once through the signals, for the status line.
class TJournal : public QObject {
    Q_OBJECT
public:
    // program, version: who writes the records ("configurator", "vrs5ctl").
    TJournal(const QString &file, const QString &program, const QString &version, QObject *parent = nullptr);
    // Writes what is still kept and waits for the round under way.
    ~TJournal() override;

    // "journal.sqlite" in the per-user data folder, beside "backups".
    static QString DefaultFile();
    const QString &File() const { return FStore.File(); }

    // Opens the local journal, gives the records of jobs whose program
    // ended without finishing them the result Interrupted, and starts a
    // round of sending.  Problems come through Warning().
    void Open();

    // The team server; an unset one sends nothing.  Starts a round.
    void SetServer(const TJournalServer &server);
    const TJournalServer &Server() const { return FServer; }

    // A new record of a job starting now: its id, start, kind, and who runs
    // it (program, version, user, host).
    TJournalRecord NewRecord(TJournalKind kind) const;
    // Writes a record whole, new or changed.  Returns at once when the
    // disk takes it; a record that cannot be written is kept and tried again
    // with the next one (Warning() says so once).
    void Put(const TJournalRecord &record);
    // Records neither written nor kept any more, for the last word of a run.
    int Unwritten() const { return int(FUnwritten.size()); }

    // A round of sending the records the team server does not have, off
    // this thread.
    void Sync();
    // Waits, running events, until every round asked for so far has ended;
    // false when timeoutMs passed first.
    bool WaitForSync(int timeoutMs);
    // Why records do not reach the team server; empty while they do.
    const QString &ServerProblem() const { return FServerProblem; }

    // The local journal, newest first.
    bool Records(const TJournalFilter &filter, QList<TJournalRecord> *records, QString *error);
    // The latest record of a device; nothing when there is none or the
    // journal cannot be read.
    std::optional<TJournalRecord> LastRecordOf(const QString &serial);

    // The user's login name and the machine's name, as records carry them.
    static QString UserName();
    static QString HostName();

signals:
    // Something about the local journal the user should know: a damaged
    // file moved aside, a journal that cannot be written.  Once per event.
    void Warning(const QString &text);
    // Records stopped reaching the team server; once, until they reach it
    // again (ServerBack).
    void ServerAway(const QString &text);
    void ServerBack(const QString &text);
    // A round of sending has ended; count records went to the server.
    void Synced(int count);

private:
    void Flush();
    void OnSent(quint64 round, int count, const QString &problem);
    void Warn(const QString &text);

    QString FProgram;
    QString FVersion;
    QString FProcess;
    TJournalStore FStore;
    TJournalServer FServer;
    // Records the disk did not take yet, by id, latest state only.
    QMap<QString, TJournalRecord> FUnwritten;
    QString FLocalProblem;
    QString FServerProblem;

    QThread FThread;
    TJournalSender *FSender = nullptr;
    quint64 FAsked = 0;
    quint64 FDone = 0;
    // The latest round the sender has begun; a round asked while another
    // still waits to begin is that one, so a server that keeps the sender
    // waiting does not pile rounds up.
    std::shared_ptr<std::atomic<quint64>> FBegun = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace vrs
