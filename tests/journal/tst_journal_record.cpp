// What a journal record is outside the program: its names, the line the
// programmer window shows, the team server's address, JSON and CSV.
#include "journal/journal_export.h"
#include "journal/journal_record.h"
#include "journal/journal_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace vrs;

// Registers the server settings type so it can be a QTest data column.
Q_DECLARE_METATYPE(vrs::TJournalServer)

namespace {

// The sample holds values that need escaping: a file name with a comma and quotes, and a message
// with CR LF and a trailing tab. Its start also carries 250 milliseconds.
TJournalRecord Sample()
{
    TJournalRecord r;
    r.id = QStringLiteral("0b6f2c1e-1111-2222-3333-444455556666");
    // The 250 ms must survive as ".250Z" in both the JSON and the CSV.
    r.started = QDateTime(QDate(2026, 12, 12), QTime(11, 3, 0, 250), Qt::UTC);
    r.ended = QDateTime(QDate(2026, 12, 12), QTime(11, 4, 10), Qt::UTC);
    r.kind = TJournalKind::Write;
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.serial = QStringLiteral("A-17");
    r.deviceType = QStringLiteral("zmt");
    r.file = QStringLiteral("/home/ivanov/Перекрёсток, 3 \"север\".vr5");
    // The JSON test expects the fixed hex text produced for this input.
    r.fileSha256 = Sha256Hex("abc");
    r.backup = QStringLiteral("/home/ivanov/backups/A-17/20261212-140300.vr5");
    r.result = TJournalResult::Ok;
    r.message = QStringLiteral("Готово: Верификация конфигурации.\r\nвторая строка\t");
    r.program = QStringLiteral("configurator");
    r.version = QStringLiteral("1.0.0.0");
    r.user = QStringLiteral("ivanov");
    r.host = QStringLiteral("laptop-3");
    return r;
}

} // namespace

class TstJournalRecord : public QObject {
    Q_OBJECT
private slots:
    void namesReadBack();
    void lastWorkLine_data();
    void lastWorkLine();
    void serverAddress_data();
    void serverAddress();
    void serverAddressRefused_data();
    void serverAddressRefused();
    void json();
    void csv();
};

// Every kind and result is written and read by one name; an unknown name
// is none.
void TstJournalRecord::namesReadBack()
{
    QStringList kinds;
    // The order of AllJournalKinds decides the order of the list compared below.
    for (TJournalKind k : AllJournalKinds()) {
        QCOMPARE(JournalKindFromName(JournalKindName(k)), k);
        QVERIFY(!JournalKindText(k).isEmpty());
        kinds << JournalKindName(k);
    }
    QCOMPARE(kinds, QStringList({"read", "write", "restore", "backup", "flash"}));
    QStringList results;
    for (TJournalResult r : AllJournalResults()) {
        QCOMPARE(JournalResultFromName(JournalResultName(r)), r);
        results << JournalResultName(r);
    }
    QCOMPARE(results, QStringList({"running", "ok", "failed", "cancelled", "interrupted"}));
    // Names are matched case-sensitively: "Write" is not the stored "write".
    QVERIFY(!JournalKindFromName(QStringLiteral("Write")));
    // An empty name reads as no kind.
    QVERIFY(!JournalResultFromName(QString()));
}

void TstJournalRecord::lastWorkLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");
    // Sample starts at 11:03 UTC, so the line shows 14:03 local time, without seconds.
    QTest::addRow("write ok") << int(TJournalKind::Write) << int(TJournalResult::Ok) << "ivanov"
                              << "Последняя работа с устройством: запись конфигурации 12.12.2026 14:03, успешно, "
                                 "ivanov@laptop-3";
    QTest::addRow("flash interrupted") << int(TJournalKind::Flash) << int(TJournalResult::Interrupted) << "ivanov"
                                       << "Последняя работа с устройством: обновление прошивки 12.12.2026 14:03, "
                                          "прервано, ivanov@laptop-3";
    // With an empty user the host stands alone, without the "@".
    QTest::addRow("read failed, no user") << int(TJournalKind::Read) << int(TJournalResult::Failed) << ""
                                          << "Последняя работа с устройством: чтение конфигурации 12.12.2026 "
                                             "14:03, с ошибкой, laptop-3";
}

// The start is shown in local time (here UTC+3).
void TstJournalRecord::lastWorkLine()
{
    QFETCH(int, kind);
    QFETCH(int, result);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    // Set here because this test class has no initTestCase that sets the zone.
    qputenv("TZ", "MSK-3");
    TJournalRecord r = Sample();
    r.kind = TJournalKind(kind);
    r.result = TJournalResult(result);
    r.user = user;
    QCOMPARE(LastWorkLine(r), expected);
}

void TstJournalRecord::serverAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<TJournalServer>("server");
    QTest::addColumn<QString>("canonical");
    QTest::addRow("everything") << "postgresql://ivanov@db.example.org:6543/journal"
                                << TJournalServer{"db.example.org", 6543, "journal", "ivanov"}
                                << "postgresql://ivanov@db.example.org:6543/journal";
    QTest::addRow("default port, no user") << "postgres://db/journal" << TJournalServer{"db", 5432, "journal", ""}
                                           << "postgresql://db/journal";
    // A percent-encoded host decodes to a socket folder path, and Url() encodes it again.
    QTest::addRow("socket folder, encoded")
        << "postgresql://svc@%2Frun%2Fpg:5433/j" << TJournalServer{"/run/pg", 5433, "j", "svc"}
        << "postgresql://svc@%2Frun%2Fpg:5433/j";
    // Host, port and user given as query parameters end up in the same fields. Url() moves them
    // into the authority, encoding the folder's slashes.
    QTest::addRow("socket folder as parameter") << "postgresql:///j?host=/tmp/s&port=7000&user=u"
                                                << TJournalServer{"/tmp/s", 7000, "j", "u"}
                                                << "postgresql://u@%2Ftmp%2Fs:7000/j";
    // The brackets are dropped from the stored host and put back by Url(). The default port 5432
    // is omitted.
    QTest::addRow("IPv6") << "postgresql://[::1]:5432/j" << TJournalServer{"::1", 5432, "j", ""}
                          << "postgresql://[::1]/j";
}

// An address reads into the settings' fields and back into an address that
// reads the same.
void TstJournalRecord::serverAddress()
{
    QFETCH(QString, url);
    QFETCH(TJournalServer, server);
    QFETCH(QString, canonical);
    QString error;
    // FromUrl gives no value on refusal and writes the reason to error.
    const std::optional<TJournalServer> read = TJournalServer::FromUrl(url, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->host, server.host);
    QCOMPARE(read->port, server.port);
    QCOMPARE(read->database, server.database);
    QCOMPARE(read->user, server.user);
    QCOMPARE(read->Url(), canonical);
    // The canonical address must read back into equal settings, so reading and writing agree.
    QVERIFY(TJournalServer::FromUrl(canonical, &error) == read);
}

void TstJournalRecord::serverAddressRefused_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");
    QTest::addRow("another scheme") << "mysql://db/j" << "no postgresql://";
    // A password in the address is refused, and the message points to ~/.pgpass instead.
    QTest::addRow("password") << "postgresql://u:secret@db/j" << "~/.pgpass";
    QTest::addRow("password parameter") << "postgresql://db/j?password=x" << "~/.pgpass";
    QTest::addRow("no database") << "postgresql://db" << "names no database";
    QTest::addRow("no host") << "postgresql:///j" << "names no host";
    // 70000 is beyond the largest TCP port, 65535.
    QTest::addRow("port out of range") << "postgresql://db:70000/j" << "port must be";
    // sslmode is refused as an unknown parameter.
    QTest::addRow("unknown parameter") << "postgresql://db/j?sslmode=require" << "unknown parameter";
}

void TstJournalRecord::serverAddressRefused()
{
    QFETCH(QString, url);
    QFETCH(QString, error);
    QString said;
    QVERIFY(!TJournalServer::FromUrl(url, &said));
    // Only a fragment of the message is required, so its wording may change around it.
    QVERIFY2(said.contains(error), qPrintable(said));
}

// Every key in its place, texts that need escaping whole, ended null while
// there is no end.
void TstJournalRecord::json()
{
    // A record still running: its end is invalid and its result is Running.
    TJournalRecord running = Sample();
    running.ended = QDateTime();
    running.result = TJournalResult::Running;
    const QByteArray text = JournalJson({Sample(), running});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonArray array = doc.array();
    QCOMPARE(array.size(), 2);
    const QJsonObject first = array[0].toObject();
    // Each object carries every key in JournalKeys, including an end that is null.
    QCOMPARE(first.keys().size(), JournalKeys().size());
    // Times are written in UTC with milliseconds and a Z suffix.
    QCOMPARE(first["started"].toString(), QStringLiteral("2026-12-12T11:03:00.250Z"));
    QCOMPARE(first["ended"].toString(), QStringLiteral("2026-12-12T11:04:10.000Z"));
    QCOMPARE(first["kind"].toString(), QStringLiteral("write"));
    QCOMPARE(first["result"].toString(), QStringLiteral("ok"));
    QCOMPARE(first["file"].toString(), Sample().file);
    // Quotes, CR LF and the tab come back unchanged after parsing.
    QCOMPARE(first["message"].toString(), Sample().message);
    QCOMPARE(first["file_sha256"].toString(),
             QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QCOMPARE(first["user"].toString(), QStringLiteral("ivanov"));
    QVERIFY(array[1].toObject()["ended"].isNull());
    QCOMPARE(array[1].toObject()["result"].toString(), QStringLiteral("running"));
    // The keys in the documented order, one record a line.
    QVERIFY(text.indexOf("\"id\"") < text.indexOf("\"started\"") && text.indexOf("\"user\"") < text.indexOf("\"host\""));
    // Two records give four line ends: the opening bracket, each record, and the closing bracket.
    QCOMPARE(text.count('\n'), 4);
    // An empty list is still a valid JSON array, ending in a newline.
    QCOMPARE(JournalJson({}), QByteArray("[]\n"));
}

void TstJournalRecord::csv()
{
    const QByteArray text = JournalCsv({Sample()});
    const QList<QByteArray> lines = text.split('\n');
    // The header is the keys joined by commas and ends in CR LF. Splitting on '\n' leaves the '\r'
    // on the line.
    QCOMPARE(lines[0], JournalKeys().join(u',').toUtf8() + '\r');
    // The row is everything after the header. It cannot be taken from the split lines, because the
    // quoted message holds its own line break.
    const QByteArray row = text.mid(lines[0].size() + 1);
    QVERIFY(row.startsWith("0b6f2c1e-1111-2222-3333-444455556666,2026-12-12T11:03:00.250Z,"));
    // A comma and quotes inside a field, and line breaks inside the message.
    QVERIFY(row.contains(",\"/home/ivanov/Перекрёсток, 3 \"\"север\"\".vr5\","));
    // The line break and tab stay raw inside the quoted field.
    QVERIFY(row.contains(",\"Готово: Верификация конфигурации.\r\nвторая строка\t\","));
    // The last columns are program, version, user and host, and the record ends in CR LF.
    QVERIFY(row.endsWith(",configurator,1.0.0.0,ivanov,laptop-3\r\n"));
}

QTEST_GUILESS_MAIN(TstJournalRecord)
#include "tst_journal_record.moc"
