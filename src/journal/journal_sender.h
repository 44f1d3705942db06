#pragma once

#include "journal/journal_server.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vrs {

class TJournalConnection;

// Sends the local journal's records that the team server has not taken.
// Lives in a thread of its own, with its own connections to the local file
// and the server, so a slow or absent server never holds the thread that
// runs the device jobs.  Every record goes by its id and replaces the
// server's copy, so sending one twice leaves one.
class TJournalSender : public QObject {
    Q_OBJECT
public:
    explicit TJournalSender(const QString &file);
    ~TJournalSender() override;

    // One round: every record not yet on the server, in batches.
    void Send(const TJournalServer &server, quint64 round);
    // Lets the connections go, from the thread that made them.
    void Shutdown();

signals:
    // A round has ended.  problem: why records could not go, empty when
    // every record went (or there was no server).
    void Sent(quint64 round, int count, const QString &problem);

private:
    bool SendBatch(TJournalConnection &local, int *count, QString *problem);
    bool ConnectServer(const TJournalServer &server, QString *problem);

    QString FFile;
    TJournalServer FConnectedTo;
    std::unique_ptr<TJournalConnection> FServer;
};

} // namespace vrs
