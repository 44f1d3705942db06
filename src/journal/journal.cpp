/*
 * Keeps a run's job records and passes them on. Put keeps a record in FUnwritten, and Flush writes
 * the kept records to the local store; a repeated failure is warned of only once. Sending to the
 * server runs on the sender's own thread. Sync asks for a round by queuing a call to the sender.
 * The shared FBegun counter tells whether the round last asked for has begun yet, so one still
 * waiting is not asked for twice. OnSent runs on this object's thread: it counts the rounds done
 * and reports the server going away or coming back.
 */
#include "journal/journal.h"

#include "journal/journal_sender.h"
#include "journal/process_tag.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace vrs {

TJournal::TJournal(const QString &file, const QString &program, const QString &version, QObject *parent)
    : QObject(parent), FProgram(program), FVersion(version), FProcess(CurrentProcessTag()), FStore(file)
{
    // The sender gets no parent, so it can be moved to the thread. Its Sent signal then arrives
    // queued, on this object's thread. It is deleted only after the thread has stopped.
    FSender = new TJournalSender(file);
    FSender->moveToThread(&FThread);
    connect(FSender, &TJournalSender::Sent, this, &TJournal::OnSent);
    FThread.setObjectName(QStringLiteral("journal-sender"));
    FThread.start();
}

TJournal::~TJournal()
{
    // Shutdown blocks until it has run in the sender's thread, after any Send already under way.
    // Only then is the thread stopped and the sender deleted.
    Flush();
    // The connections go in the thread that made them.
    QMetaObject::invokeMethod(FSender, &TJournalSender::Shutdown, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
    delete FSender;
}

QString TJournal::DefaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/journal.sqlite");
}

QString TJournal::UserName()
{
    // The effective user's account name comes first. When it cannot be had, USER is used, then
    // LOGNAME; the result may still be empty.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

QString TJournal::HostName()
{
    return QSysInfo::machineHostName();
}

void TJournal::Open()
{
    QString warning;
    if (!FStore.Open(&warning)) {
        Warn(warning);
        return;
    }
    // A warning that comes with a successful open bypasses Warn, so it is emitted each time and
    // leaves FLocalProblem alone.
    if (!warning.isEmpty())
        emit this->Warning(warning);
    FStore.MarkInterrupted();
    Sync();
}

void TJournal::SetServer(const TJournalServer &server)
{
    if (server == FServer)
        return;
    FServer = server;
    FServerProblem.clear();
    // A round waiting to begin would still go to the old server.
    FBegun->store(FAsked);
    // With FAsked 3 and FBegun 2, round 3 has not begun and Sync would add none. After the store
    // above, Sync asks for round 4 with the new server.
    Sync();
}

TJournalRecord TJournal::NewRecord(TJournalKind kind) const
{
    TJournalRecord r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.started = QDateTime::currentDateTimeUtc();
    r.kind = kind;
    r.program = FProgram;
    r.version = FVersion;
    r.user = UserName();
    r.host = HostName();
    r.process = FProcess;
    return r;
}

void TJournal::Put(const TJournalRecord &record)
{
    // Keyed by id, so a record put twice before it is written keeps only its latest state. Records
    // are written in id order, not in the order they were put.
    FUnwritten.insert(record.id, record);
    Flush();
}

void TJournal::Flush()
{
    // Nothing written proves nothing: a problem said stays said.
    if (FUnwritten.isEmpty())
        return;
    while (!FUnwritten.isEmpty()) {
        const auto first = FUnwritten.begin();
        QString warning;
        // The first failure stops the loop; that record and the rest stay kept for the next Put,
        // Flush or Records.
        if (!FStore.Put(first.value(), &warning)) {
            Warn(warning);
            return;
        }
        FUnwritten.erase(first);
        // A damaged file moved aside on the way.
        if (!warning.isEmpty())
            emit this->Warning(warning);
    }
    // The problem is forgotten only once everything kept is written, so the same failure later is
    // warned of again.
    FLocalProblem.clear();
}

void TJournal::Warn(const QString &text)
{
    // A full disk would otherwise say so at every start and end of a job.
    if (text == FLocalProblem)
        return;
    FLocalProblem = text;
    emit Warning(text);
}

void TJournal::Sync()
{
    // A round asked for but not yet begun will send whatever is there when it begins. With FAsked
    // 5 and FBegun 4, no round is added.
    if (FAsked > FBegun->load())
        return;
    const quint64 round = ++FAsked;
    TJournalSender *sender = FSender;
    QMetaObject::invokeMethod(
        FSender,
        [sender, begun = FBegun, server = FServer, round] {
            // This runs in the sender's thread as the round starts. The captured shared pointer
            // keeps the counter alive there.
            begun->store(round);
            sender->Send(server, round);
        },
        Qt::QueuedConnection);
}

bool TJournal::WaitForSync(int timeoutMs)
{
    // Only the rounds asked for up to now are waited for; a Sync during the wait does not extend
    // it.
    const quint64 target = FAsked;
    QElapsedTimer clock;
    clock.start();
    while (FDone < target) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        // OnSent arrives queued, so it can run only while this loop runs events. Each pass waits
        // for a Synced or for the time that is left.
        QEventLoop loop;
        connect(this, &TJournal::Synced, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void TJournal::OnSent(quint64 round, int count, const QString &problem)
{
    // FDone only grows, even when an older round is reported after a newer one.
    FDone = qMax(FDone, round);
    // ServerAway comes on the first failing round only, and ServerBack on the first good round
    // after it. Synced comes after every round.
    if (!problem.isEmpty() && FServerProblem.isEmpty()) {
        FServerProblem = problem;
        // What to do first, the server's own words after: they can be long.
        emit ServerAway(QStringLiteral("Журнал работ: сервер %1 недоступен; записи сохранены на этом "
                                          "компьютере и будут отправлены позже (%2).")
                               .arg(FServer.Shown(), problem));
    } else if (problem.isEmpty() && !FServerProblem.isEmpty()) {
        FServerProblem.clear();
        emit ServerBack(QStringLiteral("Журнал работ: отложенные записи отправлены на сервер %1.").arg(FServer.Shown()));
    }
    emit Synced(count);
}

bool TJournal::Records(const TJournalFilter &filter, QList<TJournalRecord> *records, QString *error)
{
    Flush();
    // A damaged file found by a reader is moved aside as by a writer, and
    // said alike; a journal that cannot be opened is the caller's error.
    QString warning;
    if (FStore.Open(&warning) && !warning.isEmpty())
        emit this->Warning(warning);
    return FStore.Query(filter, records, error);
}

std::optional<TJournalRecord> TJournal::LastRecordOf(const QString &serial)
{
    if (serial.isEmpty())
        return std::nullopt;
    TJournalFilter filter;
    filter.serial = serial;
    // With the records newest first, a limit of 1 gives the latest record for the serial.
    filter.limit = 1;
    QList<TJournalRecord> records;
    QString error;
    if (!Records(filter, &records, &error) || records.isEmpty())
        return std::nullopt;
    return records.first();
}

} // namespace vrs
