/*
 * The constructor finds the server binaries, decides whether to run them through runuser, hands
 * the folders to that user and runs initdb. Any failure leaves its reason in Problem() and ends
 * setup early. A test then calls Start and CreateDatabase before Server or Rows, both of which
 * name the "journal" database. The destructor stops the server only if the last Start or Stop left
 * it running. Each SQL call opens its own uniquely named connection and removes it afterwards, so
 * the query counter is the only state kept between calls.
 */
#pragma once

// A throwaway PostgreSQL server for the tests of the team journal: a
// cluster made by initdb in a temporary folder, listening only on a Unix
// socket in that folder, started and stopped by pg_ctl.  PostgreSQL refuses
// to run as root, so under root (CI) it runs as the "postgres" user the
// Debian package makes, the folder being handed to that user.
#include "journal/journal_server.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class PostgresCluster {
public:
    static constexpr int kPort = 54329;

    PostgresCluster() : FDir(QDir::tempPath() + QStringLiteral("/vrs-pg-XXXXXX"))
    {
        FBin = BinFolder();
        if (FBin.isEmpty()) {
            FSkip = QStringLiteral("PostgreSQL is not installed (scripts/deps.sh installs it)");
            return;
        }
        // Under root, the postgres user's uid and gid are kept for Hand, and FRunAs makes Run go
        // through runuser.
        if (::geteuid() == 0) {
            const passwd *pw = ::getpwnam("postgres");
            if (!pw) {
                FSkip = QStringLiteral("running as root and there is no postgres user to run the server");
                return;
            }
            FUid = pw->pw_uid;
            FGid = pw->pw_gid;
            FRunAs = QStringLiteral("postgres");
        }
        const QString socket = SocketDir();
        QDir().mkpath(socket);
        // Both folders must belong to the server's user before initdb writes the data folder and
        // the server creates its socket.
        Hand(FDir.path());
        Hand(socket);
        QString out;
        // Trust authentication for user postgres is what lets Connect open without a password.
        if (!Run(QStringLiteral("initdb"),
                 {"-D", DataDir(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C", "--no-sync"}, &out))
            FSkip = QStringLiteral("initdb failed: ") + out;
    }

    ~PostgresCluster()
    {
        if (FRunning)
            Stop();
    }

    // Why the cluster could not be made; empty when it is there.
    const QString &Problem() const { return FSkip; }

    bool Start(QString *out)
    {
        // An empty listen_addresses turns off TCP, so the server is reached only through the
        // socket in SocketDir. fsync=off only speeds up the test server.
        const QString options = QStringLiteral("-k %1 -c listen_addresses='' -p %2 -c fsync=off").arg(SocketDir()).arg(kPort);
        // With -w, pg_ctl returns only once the server accepts connections, so true means it is
        // ready to use.
        FRunning = Run(QStringLiteral("pg_ctl"),
                       {"-D", DataDir(), "-o", options, "-l", FDir.filePath("server.log"), "-w", "start"}, out);
        return FRunning;
    }

    bool Stop(QString *out = nullptr)
    {
        QString ignored;
        // If stop fails, FRunning stays true and the destructor tries again.
        FRunning = !Run(QStringLiteral("pg_ctl"), {"-D", DataDir(), "-m", "fast", "-w", "stop"}, out ? out : &ignored);
        return !FRunning;
    }

    // The server with the database "journal", made on first start.
    vrs::TJournalServer Server() const { return {SocketDir(), kPort, QStringLiteral("journal"), QStringLiteral("postgres")}; }

    bool CreateDatabase(QString *error)
    {
        // It connects to the built-in "postgres" database, since "journal" does not exist yet.
        return Exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE journal"), error);
    }

    // The rows a query gives, each as its columns joined by "|".
    QStringList Rows(const QString &sql, QString *error = nullptr) const
    {
        QStringList rows;
        // Qt keeps connections in a process-wide registry by name, so each call needs a fresh
        // name.
        const QString name = QStringLiteral("test-pg-%1").arg(++FQueries);
        {
            QSqlDatabase db = Connect(name, QStringLiteral("journal"));
            QSqlQuery q(db);
            if (!db.isOpen() || !q.exec(sql)) {
                if (error)
                    *error = db.isOpen() ? q.lastError().text() : db.lastError().text();
            } else {
                while (q.next()) {
                    QStringList columns;
                    // Each value goes through toString, so a NULL column shows as an empty string
                    // between the bars.
                    for (int i = 0; i < q.record().count(); ++i)
                        columns << q.value(i).toString();
                    rows << columns.join(u'|');
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    QString SocketDir() const { return FDir.filePath(QStringLiteral("sock")); }

private:
    QString DataDir() const { return FDir.filePath(QStringLiteral("data")); }

    static QString BinFolder()
    {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The folders are sorted numerically and descending, so "16" comes before "9"; a name that
        // is not a number counts as 0 and sorts last.
        std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
            if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
                return bin;
        }
        return QString();
    }

    void Hand(const QString &path) const
    {
        // A failed chown only warns; initdb or Start will then fail and report it.
        if (!FRunAs.isEmpty() && ::chown(QFile::encodeName(path).constData(), FUid, FGid) != 0)
            qWarning("chown %s failed", qPrintable(path));
    }

    bool Run(const QString &tool, const QStringList &args, QString *out) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A folder the server's user may enter, whatever the test's own is.
        p.setWorkingDirectory(FDir.path());
        const QString program = FBin + u'/' + tool;
        if (FRunAs.isEmpty())
            p.start(program, args);
        else
            p.start(QStringLiteral("runuser"), QStringList{"-u", FRunAs, "--", program} + args);
        // Waits at most 60 seconds. The merged output is returned even on failure, so a caller can
        // show why.
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        *out = QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    QSqlDatabase Connect(const QString &name, const QString &database) const
    {
        // A host name that is a folder path makes the driver use the Unix socket in it. Whether
        // open succeeded is left for callers to check with isOpen.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(SocketDir());
        db.setPort(kPort);
        db.setDatabaseName(database);
        db.setUserName(QStringLiteral("postgres"));
        db.open();
        return db;
    }

    bool Exec(const QString &database, const QString &sql, QString *error) const
    {
        const QString name = QStringLiteral("test-pg-%1").arg(++FQueries);
        bool ok = false;
        {
            QSqlDatabase db = Connect(name, database);
            QSqlQuery q(db);
            ok = db.isOpen() && q.exec(sql);
            if (!ok)
                *error = db.isOpen() ? q.lastError().text() : db.lastError().text();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    QTemporaryDir FDir;
    QString FBin;
    QString FRunAs;
    uid_t FUid = 0;
    gid_t FGid = 0;
    QString FSkip;
    bool FRunning = false;
    // mutable so that the const Rows can still make unique connection names.
    mutable int FQueries = 0;
};
