/*
 * Parses ini text into a vector of lines, each keeping its raw bytes, its kind (section header,
 * key or other), its name, its value and its own line break. ToText rebuilds the input byte for
 * byte, except for lines that SetValue changed or added. LoadFromText also records the kBom prefix
 * and the first line break. Lookups walk from a section header to the next header. SetValue edits
 * or inserts lines through ParseLine and InsertLine. The typed Read and Write methods sit on Value
 * and SetValue, and integers are read from decimal or hexadecimal text.
 */
#include "prog_settings_ini.h"

#include <QFile>
#include <QSaveFile>

namespace vrs {

namespace {

// Used for both section and key names, so [Main] and [MAIN] are one section.
bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QByteArray kBom("\xEF\xBB\xBF");

} // namespace

bool TIniDocument::Load(const QString &fileName, QString *error)
{
    // Cleared before the existence check, so a missing file or a failed open leaves the document
    // empty rather than holding an earlier file's lines.
    FLines.clear();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    LoadFromText(file.readAll());
    return true;
}

void TIniDocument::LoadFromText(const QByteArray &text)
{
    FLines.clear();
    // Reset so that a document loaded earlier with CR LF does not pass its break on to new lines
    // of this one.
    FLineBreak = "\n";
    FBom = text.startsWith(kBom);
    const QByteArray body = FBom ? text.mid(kBom.size()) : text;
    const qsizetype firstBreak = body.indexOf('\n');
    // Only the first line decides the break used for inserted lines; firstBreak > 0 keeps
    // at(firstBreak - 1) in range.
    if (firstBreak > 0 && body.at(firstBreak - 1) == '\r')
        FLineBreak = "\r\n";

    // Every line keeps its own break as read (LF, CR LF, CR CR LF, none
    // after the last line), so a file written back is the file read.
    // Carriage returns before a line feed belong to the break.
    QList<QByteArray> rows = body.split('\n');
    const qsizetype count = rows.size();
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray row = rows[i];
        const bool lastPiece = i + 1 == count;   // after the last line feed
        // split yields one empty piece after a final line feed, and that piece is no line:
        // "a\nb\n" and "a\nb" both give two lines, and in the second the last line has an empty
        // ending.
        if (lastPiece && row.isEmpty())
            break;
        qsizetype cut = row.size();
        // Example: the piece "x\r\r" that is not the last gives raw "x" and ending "\r\r\n".
        while (cut > 0 && row.at(cut - 1) == '\r')
            --cut;
        QByteArray ending = row.mid(cut) + (lastPiece ? "" : "\n");
        row.truncate(cut);
        FLines.push_back(ParseLine(row));
        // The ending is set after parsing because ParseLine only sees the text without its break.
        FLines.back().ending = ending;
    }
}

void TIniDocument::InsertLine(size_t at, TLine line)
{
    // A new line after one that had no break of its own gives it one.
    if (at == FLines.size() && at > 0 && !FLines.back().ending.endsWith('\n'))
        FLines.back().ending += FLineBreak;
    // An inserted line always takes the document's break; only an append at the end touches its
    // neighbour's ending.
    line.ending = FLineBreak;
    FLines.insert(FLines.begin() + std::ptrdiff_t(at), std::move(line));
}

TIniDocument::TLine TIniDocument::ParseLine(const QByteArray &raw)
{
    TLine line;
    line.raw = raw;
    // Trimmed only to classify the line; raw keeps the original spacing, so untouched lines write
    // back unchanged.
    const QByteArray trimmed = raw.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return line;
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
        line.kind = Kind::Section;
        line.name = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2).trimmed());
        return line;
    }
    const qsizetype equals = trimmed.indexOf('=');
    // equals > 0 needs some text before '=', so "=x" or a line without '=' stays Other and is
    // never found as a key. Example: "  Top = 12 " gives name "Top" and value "12".
    if (equals > 0) {
        line.kind = Kind::Key;
        line.name = QString::fromUtf8(trimmed.left(equals).trimmed());
        line.value = QString::fromUtf8(trimmed.mid(equals + 1).trimmed());
    }
    return line;
}

QByteArray TIniDocument::ToText() const
{
    // The kBom prefix seen by LoadFromText is written back ahead of the first line.
    QByteArray out = FBom ? kBom : QByteArray();
    for (const TLine &line : FLines)
        out += line.raw + line.ending;
    return out;
}

bool TIniDocument::Save(const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    // A writable file in a folder that is not: write it in place.
    file.setDirectWriteFallback(true);
    // A failure in any of open, write or commit reports the QSaveFile's errorString and returns
    // false.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToText()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

int TIniDocument::FindSection(const QString &section) const
{
    // Returns the first match, so a later section of the same name is ignored by both reads and
    // writes.
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (FLines[i].kind == Kind::Section && SameName(FLines[i].name, section))
            return int(i);
    }
    return -1;
}

int TIniDocument::SectionEnd(int header) const
{
    // Example: header 3 with the next header at 7 gives 7; with no header after it, the result is
    // FLines.size().
    size_t i = size_t(header) + 1;
    while (i < FLines.size() && FLines[i].kind != Kind::Section)
        ++i;
    return int(i);
}

int TIniDocument::FindKey(int header, const QString &key) const
{
    const int end = SectionEnd(header);
    // A later duplicate key in the section keeps its line but is never read or written.
    for (int i = header + 1; i < end; ++i) {
        if (FLines[size_t(i)].kind == Kind::Key && SameName(FLines[size_t(i)].name, key))
            return i;
    }
    return -1;
}

std::optional<QString> TIniDocument::Value(const QString &section, const QString &key) const
{
    const int header = FindSection(section);
    if (header < 0)
        return std::nullopt;
    const int index = FindKey(header, key);
    if (index < 0)
        return std::nullopt;
    return FLines[size_t(index)].value;
}

void TIniDocument::SetValue(const QString &section, const QString &key, const QString &value)
{
    // Line breaks inside a value would start lines of their own and read
    // back as other keys.
    QString clean = value;
    // Example: "a\r\nb" becomes "a  b".
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    int header = FindSection(section);
    if (header < 0) {
        // A blank line goes before the new header unless the document is empty or already ends
        // with a blank line.
        if (!FLines.empty() && !FLines.back().raw.trimmed().isEmpty())
            InsertLine(FLines.size(), TLine{});
        InsertLine(FLines.size(), ParseLine('[' + section.toUtf8() + ']'));
        // The header is now the last line, so the key lands right after it.
        header = int(FLines.size()) - 1;
    }
    const int index = FindKey(header, key);
    if (index >= 0) {
        TLine &line = FLines[size_t(index)];
        // The line is rebuilt from the stored name: the key keeps the case it had in the file, but
        // not its original spacing around '='.
        line.raw = line.name.toUtf8() + '=' + clean.toUtf8();
        // Trimmed as ParseLine would trim it, so Value returns what a reload of the text would
        // read.
        line.value = clean.trimmed();
        return;
    }
    // After the section's last key, so blank lines and comments that part it
    // from the next section stay where they are.
    int insertAt = header + 1;
    const int end = SectionEnd(header);
    // Example: keys at 5 and 6, a comment at 7, then the next header give insertAt 7. With no keys
    // in the section, the key goes right after the header.
    for (int i = header + 1; i < end; ++i) {
        if (FLines[size_t(i)].kind == Kind::Key)
            insertAt = i + 1;
    }
    InsertLine(size_t(insertAt), ParseLine(key.toUtf8() + '=' + clean.toUtf8()));
}

QString TIniDocument::ReadString(const QString &section, const QString &key,
                                 const QString &def) const
{
    return Value(section, key).value_or(def);
}

qint64 TIniDocument::ReadInteger(const QString &section, const QString &key, qint64 def) const
{
    const std::optional<QString> value = Value(section, key);
    if (!value)
        return def;
    QString text = *value;
    int base = 10;
    bool negative = false;
    // The sign is taken before the hex prefix, so "-$1F" and "-0x1F" both read as -31.
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1Char('+'))) {
        text.remove(0, 1);
    }
    if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // After the sign and prefix, a second sign, a space or nothing at all gives the default, e.g.
    // "--5", "0x -1" or "$".
    if (text.isEmpty() || text.front().isSpace() || text.front() == QLatin1Char('-')
        || text.front() == QLatin1Char('+'))
        return def;
    bool ok = false;
    // Example: "$FF" parses "FF" in base 16 to 255, while "12abc" fails and gives def.
    const qint64 number = text.toLongLong(&ok, base);
    if (!ok)
        return def;
    return negative ? -number : number;
}

bool TIniDocument::ReadBool(const QString &section, const QString &key, bool def) const
{
    // Example: "0" gives false, "2" or "-1" gives true, and "yes" fails to parse, so it gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniDocument::WriteInteger(const QString &section, const QString &key, qint64 value)
{
    SetValue(section, key, QString::number(value));
}

void TIniDocument::WriteBool(const QString &section, const QString &key, bool value)
{
    // Stored as 1 or 0, which ReadBool reads back through ReadInteger.
    SetValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace vrs
