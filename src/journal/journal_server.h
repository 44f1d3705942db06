#pragma once

#include <QString>

#include <optional>

namespace vrs {

// A team's PostgreSQL server that every engineer's records go to.  The
// password is never kept here: PostgreSQL's client reads it from the user's
// own ~/.pgpass (or the file PGPASSFILE names).
struct TJournalServer {
    static constexpr int kDefaultPort = 5432;

    QString host;       // a name or address, or a socket folder (starts with "/")
    int port = kDefaultPort;
    QString database;
    QString user;       // empty: the login name, as PostgreSQL's client takes it

    // Records go to the server only when it is named with its database.
    bool IsSet() const { return !host.isEmpty() && !database.isEmpty(); }
    // "postgresql://user@host:port/db", a socket folder as host in
    // percent-encoding; empty when not set.
    QString Url() const;
    // The server as messages name it: "user@host:port/db".
    QString Shown() const;

    // Reads "postgresql://[user@]host[:port]/database" (also "postgres://",
    // a socket folder percent-encoded as host or as "?host=/folder").  A
    // password in the address is refused: it belongs in ~/.pgpass.
    static std::optional<TJournalServer> FromUrl(const QString &url, QString *error);

    bool operator==(const TJournalServer &o) const
    {
        return host == o.host && port == o.port && database == o.database && user == o.user;
    }
    bool operator!=(const TJournalServer &o) const { return !(*this == o); }
};

} // namespace vrs
