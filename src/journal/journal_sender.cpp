#include "journal/journal_sender.h"

#include "journal/journal_sql.h"

#include <QFileInfo>

namespace vrs {

namespace {

// Records per server transaction: large enough that a long backlog goes in
// a few round trips, small enough that one bad record does not hold many.
constexpr int kBatch = 200;

QString ServerText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text.replace(u'\n', u' ');
}

} // namespace

TJournalSender::TJournalSender(const QString &file) : FFile(file) {}

TJournalSender::~TJournalSender() = default;

void TJournalSender::Shutdown()
{
    FServer.reset();
}

bool TJournalSender::ConnectServer(const TJournalServer &server, QString *problem)
{
    if (FServer && FConnectedTo == server && FServer->Db().isOpen())
        return true;
    FServer = TJournalConnection::Server(server);
    FConnectedTo = server;
    QSqlError error;
    if (FServer->Open(&error) && EnsureJournalSchema(*FServer, &error))
        return true;
    FServer.reset();
    *problem = ServerText(error);
    return false;
}

bool TJournalSender::SendBatch(TJournalConnection &local, int *count, QString *problem)
{
    QList<TUnsentRecord> batch;
    QSqlError error;
    // The thread that writes records says what is wrong with the file.
    if (!UnsentJournalRecords(local, kBatch, &batch, &error))
        return false;
    if (batch.isEmpty())
        return false;
    QSqlDatabase &db = FServer->Db();
    bool ok = db.transaction();
    for (const TUnsentRecord &u : batch)
        ok = ok && PutJournalRecord(*FServer, u.record, &error);
    if (ok && !db.commit())
        error = db.lastError(), ok = false;
    if (!ok) {
        if (!error.isValid())
            error = db.lastError();
        db.rollback();
        // A broken connection is made again on the next round.
        FServer.reset();
        *problem = ServerText(error);
        return false;
    }
    // The server has them; a record changed meanwhile has a newer revision
    // and goes again next time.
    local.Db().transaction();
    for (const TUnsentRecord &u : batch)
        MarkJournalRecordSent(local, u.record.id, u.revision, &error);
    if (!local.Db().commit()) {
        // Sent again next time; the server keeps one copy of each.
        local.Db().rollback();
        return false;
    }
    *count += int(batch.size());
    return int(batch.size()) == kBatch;
}

void TJournalSender::Send(const TJournalServer &server, quint64 round)
{
    int count = 0;
    QString problem;
    if (server.IsSet() && QFileInfo::exists(FFile)) {
        std::unique_ptr<TJournalConnection> local = TJournalConnection::Local(FFile);
        QSqlError error;
        if (!local->Open(&error)) {
            emit Sent(round, 0, QString());
            return;
        }
        if (ConnectServer(server, &problem))
            while (SendBatch(*local, &count, &problem)) {
            }
    } else {
        FServer.reset();
    }
    emit Sent(round, count, problem);
}

} // namespace vrs
