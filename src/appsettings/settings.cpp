/*
 * Holds the application settings and keeps them in an XML file: two numeric attributes on the root
 * element, a registration-server list, an optional journal server and the recent files. Load hands
 * the file's bytes to LoadFromXml, which collects every value before applying any. ToXml writes
 * the same layout by hand with CRLF line ends, and Save stores it through QSaveFile. Setters
 * normalize their value first and raise FModified only on a real change.
 */
#include "appsettings/settings.h"

#include "appsettings/settings_error.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <optional>

namespace vrs {

namespace {

constexpr const char *kDelayAttr = "ComIntervalDelay";
constexpr const char *kTryCountAttr = "ComConnectTryCount";
constexpr const char *kServersElement = "RegServers";
constexpr const char *kServerElement = "Server";
// <Journal Host="..." Port="5432" Database="..." User="..."/>, written only
// once a server has been named, so that a file without one stays as it was.
constexpr const char *kJournalElement = "Journal";

template <typename T>
T ClampTo(qint64 value)
{
    // Negative values become 0 and large ones the type's maximum: 70000 as quint16 is 65535, and
    // -5 is 0.
    return static_cast<T>(std::clamp<qint64>(value, 0, std::numeric_limits<T>::max()));
}

QString BrokenFileText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Файл настроек \"%1\" повреждён: %2").arg(fileName, reason);
}

// A decimal attribute value, clamped like a typed one.  Hand-edited files
// with "70000" should not wrap to a tiny delay either.
template <typename T>
T ParseValue(const QString &fileName, const QXmlStreamAttributes &attrs, const char *name,
             T current)
{
    const QString key = QString::fromLatin1(name);
    // A missing attribute keeps the current value rather than resetting it.
    if (!attrs.hasAttribute(key))
        return current;
    bool ok = false;
    // Surrounding spaces are allowed, so " 80 " reads as 80; anything that is not a base-10
    // integer, such as "0x50", throws.
    const qint64 value = attrs.value(key).trimmed().toLongLong(&ok);
    if (!ok)
        throw ESettingsError(BrokenFileText(
            fileName, QStringLiteral("значение %1=\"%2\" не является числом")
                          .arg(key, attrs.value(key).toString())));
    return ClampTo<T>(value);
}

// One <Server IP="a.b.c.d" Port="80" Url="..."/> of the default list.
TRegServer ParseServer(const QString &fileName, const QXmlStreamAttributes &attrs)
{
    const QString ip = attrs.value(QStringLiteral("IP")).toString();
    const std::optional<quint32> address = ParseIPv4(ip);
    if (!address)
        throw ESettingsError(BrokenFileText(
            fileName, QStringLiteral("адрес сервера регистрации \"%1\" не является адресом IPv4").arg(ip)));
    const quint16 port = ParseValue<quint16>(fileName, attrs, "Port", 80);
    return TRegServer(*address, port, attrs.value(QStringLiteral("Url")).toString());
}

QByteArray Escaped(const QString &text)
{
    // Escapes &, <, > and double quotes, so a Url holding "a&b" is written as "a&amp;b" and reads
    // back unchanged.
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

TSettings::TSettings(const QString &fileName, bool loadNow) : FFileName(fileName)
{
    // Passing false keeps the defaults without touching the file, which is how a damaged file is
    // replaced by a default set.
    if (loadNow)
        Load();
    FModified = false;
}

void TSettings::SetComIntervalDelay(qint64 value)
{
    const quint16 v = ClampTo<quint16>(value);
    // Compared after clamping, so setting 70000 when the delay is already 65535 changes nothing.
    if (v != FComIntervalDelay) {
        FComIntervalDelay = v;
        FModified = true;
    }
}

void TSettings::SetComConnectTryCount(qint64 value)
{
    const quint8 v = ClampTo<quint8>(value);
    if (v != FComConnectTryCount) {
        FComConnectTryCount = v;
        FModified = true;
    }
}

void TSettings::SetRegServers(const TRegServerList &servers)
{
    TRegServerList cut;
    // Only Address, Port and Url of each entry are carried over, and the change test is made on
    // the rebuilt list.
    for (const TRegServer &s : servers)
        cut.append(TRegServer(s.Address, s.Port, s.Url));
    if (cut != FRegServers) {
        FRegServers = cut;
        FModified = true;
    }
}

void TSettings::SetJournalServer(const TJournalServer &server)
{
    TJournalServer cut = server;
    cut.host = cut.host.trimmed();
    cut.database = cut.database.trimmed();
    cut.user = cut.user.trimmed();
    // Port 0 becomes 1 and 70000 becomes 65535. Trimming happens before the comparison, so " host
    // " counts as equal to "host".
    cut.port = std::clamp(cut.port, 1, 65535);
    if (cut != FJournalServer) {
        FJournalServer = cut;
        FModified = true;
    }
}

void TSettings::Load()
{
    FModified = false;
    QFile file(FFileName);
    // A missing file is not an error; the current values stay.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw ESettingsError(QStringLiteral("Не удалось открыть файл настроек \"%1\": %2")
                                 .arg(FFileName, file.errorString()));

    LoadFromXml(file.readAll());
}

void TSettings::LoadFromXml(const QByteArray &xmlText)
{
    FModified = false;
    // Everything is parsed before anything is applied, so a broken file
    // leaves the settings as they were.
    QXmlStreamReader xml(xmlText);
    std::optional<quint16> delay;
    std::optional<quint8> tryCount;
    // Files written before the list existed have none and keep the one set.
    std::optional<TRegServerList> servers;
    bool inServers = false;
    // Starting from the current list means a file without a recent-files element keeps it, though
    // SetFiles below still rebuilds it.
    QStringList recent = FRecentFiles.Files();
    std::optional<TJournalServer> journal;
    while (!xml.atEnd()) {
        xml.readNext();
        // The first start element is the root, whatever its name, and it alone supplies the two
        // numbers. Both are set together, so tryCount is known whenever delay is.
        if (xml.isStartElement() && !delay) {
            const QXmlStreamAttributes attrs = xml.attributes();
            delay = ParseValue<quint16>(FFileName, attrs, kDelayAttr, FComIntervalDelay);
            tryCount = ParseValue<quint8>(FFileName, attrs, kTryCountAttr, FComConnectTryCount);
        } else if (xml.isStartElement() && xml.name() == QLatin1String(kServersElement)) {
            inServers = true;
            // An empty RegServers element clears the list, whereas a file without one keeps it.
            servers.emplace();
        } else if (xml.isStartElement() && inServers && xml.name() == QLatin1String(kServerElement)) {
            servers->append(ParseServer(FFileName, xml.attributes()));
        } else if (xml.isEndElement() && xml.name() == QLatin1String(kServersElement)) {
            inServers = false;
        } else if (xml.isStartElement() && xml.name() == TRecentFiles::ElementName()) {
            // ReadXml consumes the element up to its end tag, so its File children never reach
            // this loop; a second such element replaces the first.
            recent = TRecentFiles::ReadXml(xml);
        } else if (xml.isStartElement() && xml.name() == QLatin1String(kJournalElement)) {
            const QXmlStreamAttributes attrs = xml.attributes();
            journal.emplace();
            journal->host = attrs.value(QStringLiteral("Host")).toString();
            // ParseValue clamps the port into 0..65535 and qMax lifts 0 to 1, so Port="0" reads as
            // 1.
            journal->port = qMax(1, int(ParseValue<quint16>(FFileName, attrs, "Port", TJournalServer::kDefaultPort)));
            journal->database = attrs.value(QStringLiteral("Database")).toString();
            journal->user = attrs.value(QStringLiteral("User")).toString();
        }
    }
    // Malformed or truncated XML ends the loop with an error, and nothing is applied.
    if (xml.hasError())
        throw ESettingsError(BrokenFileText(FFileName, QStringLiteral("%1 (строка %2, столбец %3)")
                                                           .arg(xml.errorString())
                                                           .arg(xml.lineNumber())
                                                           .arg(xml.columnNumber())));
    // An empty file, or one with no element, has no root; this is reported rather than loaded as
    // defaults.
    if (!delay)
        throw ESettingsError(BrokenFileText(FFileName, QStringLiteral("нет корневого элемента")));
    FComIntervalDelay = *delay;
    FComConnectTryCount = *tryCount;
    if (servers)
        FRegServers = *servers;
    FRecentFiles.SetFiles(recent);
    // Unlike the server list, an absent Journal element resets the journal server to its default.
    FJournalServer = journal.value_or(TJournalServer());
}

QByteArray TSettings::ToXml() const
{
    const QByteArray stars(35, '*');
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    out += "<!--\r\n" + stars + "\r\n*\r\n*  DON'T MODIFY THIS FILE\r\n*\r\n" + stars + "\r\n-->\r\n";
    out += "<Root ";
    out += kDelayAttr;
    out += "=\"" + QByteArray::number(FComIntervalDelay) + "\" ";
    out += kTryCountAttr;
    out += "=\"" + QByteArray::number(FComConnectTryCount) + "\">\r\n";
    out += "  <" + QByteArray(kServersElement) + ">\r\n";
    for (const TRegServer &s : FRegServers)
        out += "    <" + QByteArray(kServerElement) + " IP=\"" + FormatIPv4(s.Address).toUtf8()
               + "\" Port=\"" + QByteArray::number(s.Port) + "\" Url=\"" + Escaped(s.Url) + "\"/>\r\n";
    out += "  </" + QByteArray(kServersElement) + ">\r\n";
    const TJournalServer &j = FJournalServer;
    // Written only when it differs from the default, which a load without the element restores, so
    // the file round-trips.
    if (j != TJournalServer())
        out += "  <" + QByteArray(kJournalElement) + " Host=\"" + Escaped(j.host) + "\" Port=\""
               + QByteArray::number(j.port) + "\" Database=\"" + Escaped(j.database) + "\" User=\""
               + Escaped(j.user) + "\"/>\r\n";
    if (!FRecentFiles.IsEmpty()) {
        out += "  <" + TRecentFiles::ElementName().toUtf8() + ">\r\n";
        for (const QString &file : FRecentFiles.Files())
            out += "    <File>" + Escaped(file) + "</File>\r\n";
        out += "  </" + TRecentFiles::ElementName().toUtf8() + ">\r\n";
    }
    out += "</Root>\r\n";
    return out;
}

void TSettings::Save()
{
    QSaveFile file(FFileName);
    // The target is replaced only when opening, writing and commit all succeed; otherwise the old
    // file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToXml()) < 0 || !file.commit())
        throw ESettingsError(QStringLiteral("Не удалось записать файл настроек \"%1\": %2")
                                 .arg(FFileName, file.errorString()));
    // Only a file that really reached the disk counts as saved; after a
    // failure the changes are still pending.
    FModified = false;
}

} // namespace vrs
