#include "journal/journal_server.h"

#include <QUrl>
#include <QUrlQuery>

namespace vrs {

namespace {

QString Decoded(const QString &part)
{
    // Decodes percent escapes as UTF-8, so %2F in a host gives the slash of a socket folder.
    return QUrl::fromPercentEncoding(part.toUtf8());
}

QString Encoded(const QString &part)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(part));
}

bool ReadPort(const QString &text, int *port, QString *error)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt fails on text such as "54a" or an empty ?port=, so both get the range message.
    if (!ok || value < 1 || value > 65535) {
        *error = QStringLiteral("the port must be a number from 1 to 65535, not \"%1\"").arg(text);
        return false;
    }
    *port = value;
    return true;
}

} // namespace

QString TJournalServer::Url() const
{
    if (!IsSet())
        return QString();
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += Encoded(user) + u'@';
    // A host with a colon that is not a folder is an IPv6 address, which goes in brackets
    // unencoded, e.g. ::1 becomes [::1]; every other host is percent-encoded.
    text += host.contains(u':') && !host.startsWith(u'/') ? u'[' + host + u']' : Encoded(host);
    if (port != kDefaultPort)
        text += u':' + QString::number(port);
    return text + u'/' + Encoded(database);
}

QString TJournalServer::Shown() const
{
    QString text;
    if (!user.isEmpty())
        text += user + u'@';
    return text + host + u':' + QString::number(port) + u'/' + database;
}

std::optional<TJournalServer> TJournalServer::FromUrl(const QString &url, QString *error)
{
    QString rest;
    for (const char *scheme : {"postgresql://", "postgres://"})
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            rest = url.mid(qsizetype(qstrlen(scheme)));
    if (rest.isNull()) {
        *error = QStringLiteral("\"%1\" is no postgresql://user@host:port/database address").arg(url);
        return std::nullopt;
    }
    TJournalServer server;
    QString query;
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        query = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    const qsizetype slash = rest.indexOf(u'/');
    QString authority = slash < 0 ? rest : rest.left(slash);
    server.database = slash < 0 ? QString() : Decoded(rest.mid(slash + 1));
    // The last @ splits user from host, so an @ inside the user part stays with the user.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QString userInfo = authority.left(at);
        if (userInfo.contains(u':')) {
            *error = QStringLiteral("no password in the address: PostgreSQL reads it from ~/.pgpass");
            return std::nullopt;
        }
        server.user = Decoded(userInfo);
        authority = authority.mid(at + 1);
    }
    QString portText;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) {
            *error = QStringLiteral("unclosed [ in the address's host");
            return std::nullopt;
        }
        server.host = authority.mid(1, close - 1);
        // "[::1]:6543" gives host ::1 and port text 6543; text after the ] that does not start
        // with : is ignored.
        if (authority.mid(close + 1).startsWith(u':'))
            portText = authority.mid(close + 2);
    } else {
        // The last colon separates the port: "db:6543" gives host db and port 6543.
        const qsizetype colon = authority.lastIndexOf(u':');
        server.host = Decoded(colon < 0 ? authority : authority.left(colon));
        if (colon >= 0)
            portText = authority.mid(colon + 1);
    }
    if (!portText.isEmpty() && !ReadPort(portText, &server.port, error))
        return std::nullopt;
    const QUrlQuery parameters(query);
    // Parameters are applied after the address, so ?host=/folder replaces any host given before
    // it.
    for (const auto &[key, value] : parameters.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            server.host = value;
        } else if (key == QLatin1String("port")) {
            if (!ReadPort(value, &server.port, error))
                return std::nullopt;
        } else if (key == QLatin1String("user")) {
            server.user = value;
        } else if (key == QLatin1String("password")) {
            *error = QStringLiteral("no password in the address: PostgreSQL reads it from ~/.pgpass");
            return std::nullopt;
        } else {
            *error = QStringLiteral("unknown parameter \"%1\" in the address (host, port and user are known)").arg(key);
            return std::nullopt;
        }
    }
    // Checked last, so a host given only as a parameter still counts.
    if (server.host.isEmpty() || server.database.isEmpty()) {
        *error = QStringLiteral("\"%1\" names no %2: postgresql://user@host:port/database")
                     .arg(url, server.host.isEmpty() ? QStringLiteral("host") : QStringLiteral("database"));
        return std::nullopt;
    }
    return server;
}

} // namespace vrs
