/*
 * Writes a recovery record as a text header followed by the document's config text, and reads it
 * back with checks. Encoding builds the body once and puts its length and hex SHA-256 into the
 * header. Decoding splits the bytes at the first blank line and collects the "key: value" lines
 * into a hash. It then checks, in this order, the magic line, that the type, time and digest are
 * present and readable, the length, the digest, and that the body is a configuration of the stated
 * type. Each failure leaves a Russian reason in *problem.
 */
#include "recovery/recovery_file.h"

#include "config/config_file.h"
#include "devices/device_types.h"

#include <QCryptographicHash>
#include <QHash>
#include <QUrl>

namespace vrs {

namespace {

const QByteArray kMagic = QByteArrayLiteral("VRS-5 recovery 1");
const QByteArray kType = QByteArrayLiteral("Type");
const QByteArray kFile = QByteArrayLiteral("File");
const QByteArray kChanged = QByteArrayLiteral("Changed");
const QByteArray kLength = QByteArrayLiteral("Length");
const QByteArray kSha256 = QByteArrayLiteral("SHA-256");

// A file name may hold any character, line breaks included: control
// characters and "%" become "%XX", so it stays on its header line and the
// rest stays readable.
QByteArray EscapedName(const QString &fileName)
{
    QByteArray out;
    const QByteArray utf8 = fileName.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20, DEL and '%' are escaped, so a newline becomes "%0A". UTF-8 bytes of
        // 0x80 and above pass unchanged, and QUrl::fromPercentEncoding on reading gives back the
        // same name.
        if (byte < 0x20 || byte == 0x7F || c == '%')
            out += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

QByteArray Digest(const QByteArray &body)
{
    // Hex text, so that it can be compared directly with the header value as bytes.
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

TDeviceType TypeOfKey(const QByteArray &key)
{
    const TDeviceDescriptor *type = FindDeviceTypeByKey(QString::fromLatin1(key));
    // An unknown or missing key gives dtNone, and decoding rejects the file for it.
    return type ? type->Code : dtNone;
}

} // namespace

QByteArray EncodeRecoveryFile(const TRecoveryRecord &record)
{
    const QByteArray body = EncodeConfigText(record.Root);
    QByteArray out = kMagic + '\n';
    out += kType + ": " + RootKeyOf(record.Type).toLatin1() + '\n';
    out += kFile + ": " + EscapedName(record.FileName) + '\n';
    // Stored in UTC, so the stamp does not depend on the time zone of the machine that wrote it.
    out += kChanged + ": " + record.Changed.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    out += kLength + ": " + QByteArray::number(body.size()) + '\n';
    out += kSha256 + ": " + Digest(body) + '\n';
    out += '\n';
    out += body;
    return out;
}

bool DecodeRecoveryFile(const QByteArray &bytes, TRecoveryRecord *record, QString *problem)
{
    *record = TRecoveryRecord();
    // The file name is escaped, so no header value holds a line break; the first "\n\n" is
    // therefore the end of the header, even when the body itself contains blank lines.
    const qsizetype end = bytes.indexOf("\n\n");
    if (!bytes.startsWith(kMagic + '\n') || end < 0) {
        *problem = QStringLiteral("это не файл восстановления");
        return false;
    }
    QHash<QByteArray, QByteArray> header;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    // Starts at 1 to skip the magic line. A line without ": " after at least one character is
    // ignored, and a repeated key keeps its last value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(": ");
        if (colon > 0)
            header.insert(lines.at(i).left(colon), lines.at(i).mid(colon + 2));
    }
    // Type, name and time are filled in before they are checked, so a rejected header still leaves
    // them in *record.
    record->Type = TypeOfKey(header.value(kType));
    record->FileName = QUrl::fromPercentEncoding(header.value(kFile));
    record->Changed = QDateTime::fromString(QString::fromLatin1(header.value(kChanged)),
                                            Qt::ISODateWithMs);
    if (record->Type == dtNone || !record->Changed.isValid() || !header.contains(kSha256)) {
        *problem = QStringLiteral("заголовок файла повреждён");
        return false;
    }

    const QByteArray body = bytes.mid(end + 2);
    bool lengthOk = false;
    const qint64 length = header.value(kLength).toLongLong(&lengthOk);
    // A missing or non-numeric Length fails here too; the message then shows the bytes found
    // against an empty figure.
    if (!lengthOk || length != body.size()) {
        *problem = QStringLiteral("файл обрезан: записано %1 байт из %2")
                       .arg(body.size())
                       .arg(QString::fromLatin1(header.value(kLength)));
        return false;
    }
    if (Digest(body) != header.value(kSha256)) {
        *problem = QStringLiteral("содержимое повреждено: контрольная сумма не сходится");
        return false;
    }
    std::optional<TJsonValue> root = DecodeConfigText(body);
    // The body must parse, and it must be recognised as the very type the header names.
    if (!root || RecognizeDeviceType(*root, record->Type) != record->Type) {
        *problem = QStringLiteral("содержимое не является конфигурацией своего типа");
        return false;
    }
    record->Root = std::move(*root);
    return true;
}

} // namespace vrs
