/*
 * Turns journal records into UTF-8 JSON and CSV bytes. Each record becomes the 16 texts of
 * JournalFields, written under the 16 keys of JournalKeys in the same order. JsonString escapes
 * JSON strings, and CsvField quotes a CSV field only when it has to.
 */
#include "journal/journal_export.h"

namespace vrs {

namespace {

QByteArray JsonString(const QString &text)
{
    QByteArray out = "\"";
    // The loop runs over UTF-8 bytes. Bytes of 0x80 and above are copied unchanged, so non-ASCII
    // characters pass through whole; the uchar casts keep them from counting as control bytes when
    // char is signed.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

QByteArray CsvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // A field is quoted only when it holds a comma, a quote, a CR or an LF. Its quotes are then
    // doubled, so a"b is written as "a""b".
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    return '"' + bytes.replace('"', "\"\"") + '"';
}

} // namespace

QStringList JournalKeys()
{
    return {QStringLiteral("id"),          QStringLiteral("started"), QStringLiteral("ended"),
            QStringLiteral("kind"),        QStringLiteral("port"),    QStringLiteral("serial"),
            QStringLiteral("device_type"), QStringLiteral("file"),    QStringLiteral("file_sha256"),
            QStringLiteral("backup"),      QStringLiteral("result"),  QStringLiteral("message"),
            QStringLiteral("program"),     QStringLiteral("version"), QStringLiteral("user"),
            QStringLiteral("host")};
}

QStringList JournalFields(const TJournalRecord &r)
{
    return {r.id,         JournalTimeText(r.started), JournalTimeText(r.ended),     JournalKindName(r.kind),
            r.port,       r.serial,                   r.deviceType,                 r.file,
            r.fileSha256, r.backup,                   JournalResultName(r.result), r.message,
            r.program,    r.version,                  r.user,                       r.host};
}

QByteArray JournalJson(const QList<TJournalRecord> &records)
{
    const QStringList keys = JournalKeys();
    QByteArray out = "[";
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringList fields = JournalFields(records[i]);
        // Each object goes on a line of its own, and an empty list gives "[]" followed by a
        // newline.
        out += i == 0 ? "\n  {" : ",\n  {";
        for (qsizetype k = 0; k < keys.size(); ++k) {
            if (k > 0)
                out += ", ";
            out += JsonString(keys[k]) + ": ";
            // Only an empty "ended" is written as null; every other empty field is written as "".
            const bool null = keys[k] == QLatin1String("ended") && fields[k].isEmpty();
            out += null ? QByteArray("null") : JsonString(fields[k]);
        }
        out += '}';
    }
    return out + (records.isEmpty() ? "]\n" : "\n]\n");
}

QByteArray JournalCsv(const QList<TJournalRecord> &records)
{
    // The heading and every line end in CR LF, as RFC 4180 has it.
    QByteArray out = JournalKeys().join(u',').toUtf8() + "\r\n";
    for (const TJournalRecord &r : records) {
        QList<QByteArray> fields;
        for (const QString &field : JournalFields(r))
            fields << CsvField(field);
        out += fields.join(',') + "\r\n";
    }
    return out;
}

} // namespace vrs
