/*
 * Keeps one table row for each job kind and each result, tying the enum value to its stored name
 * and to the words the windows show. Every conversion answers by a linear scan of those tables,
 * and AllJournalKinds and AllJournalResults return them in table order. Small helpers follow:
 * record equality over every field, SHA-256 as hex, the last-work line, and UTC ISO time text with
 * its parser.
 */
#include "journal/journal_record.h"

#include <QCryptographicHash>

namespace vrs {

namespace {

struct TKindRow {
    TJournalKind kind;
    const char *name;
    const char *text;
};

// A new enum value needs a row here; without one, its name and text come out empty and its name
// reads back as no kind.
const TKindRow kKinds[] = {
    {TJournalKind::Read, "read", "чтение конфигурации"},
    {TJournalKind::Write, "write", "запись конфигурации"},
    {TJournalKind::Restore, "restore", "восстановление конфигурации"},
    {TJournalKind::Backup, "backup", "резервная копия конфигурации"},
    {TJournalKind::Flash, "flash", "обновление прошивки"},
};

struct TResultRow {
    TJournalResult result;
    const char *name;
    const char *text;
};

const TResultRow kResults[] = {
    {TJournalResult::Running, "running", "выполняется"},
    {TJournalResult::Ok, "ok", "успешно"},
    {TJournalResult::Failed, "failed", "с ошибкой"},
    {TJournalResult::Cancelled, "cancelled", "отменено"},
    {TJournalResult::Interrupted, "interrupted", "прервано"},
};

} // namespace

QString JournalKindName(TJournalKind kind)
{
    for (const TKindRow &row : kKinds)
        if (row.kind == kind)
            return QString::fromLatin1(row.name);
    return QString();
}

// Matching is exact and case-sensitive: "Read" finds no kind and gives nullopt.
std::optional<TJournalKind> JournalKindFromName(const QString &name)
{
    for (const TKindRow &row : kKinds)
        if (name == QLatin1String(row.name))
            return row.kind;
    return std::nullopt;
}

QString JournalResultName(TJournalResult result)
{
    for (const TResultRow &row : kResults)
        if (row.result == result)
            return QString::fromLatin1(row.name);
    return QString();
}

std::optional<TJournalResult> JournalResultFromName(const QString &name)
{
    for (const TResultRow &row : kResults)
        if (name == QLatin1String(row.name))
            return row.result;
    return std::nullopt;
}

QList<TJournalKind> AllJournalKinds()
{
    QList<TJournalKind> list;
    for (const TKindRow &row : kKinds)
        list << row.kind;
    return list;
}

QList<TJournalResult> AllJournalResults()
{
    QList<TJournalResult> list;
    for (const TResultRow &row : kResults)
        list << row.result;
    return list;
}

QString JournalKindText(TJournalKind kind)
{
    for (const TKindRow &row : kKinds)
        if (row.kind == kind)
            return QString::fromUtf8(row.text);
    return QString();
}

QString JournalResultText(TJournalResult result)
{
    for (const TResultRow &row : kResults)
        if (row.result == result)
            return QString::fromUtf8(row.text);
    return QString();
}

bool TJournalRecord::operator==(const TJournalRecord &o) const
{
    // Every field is compared, process included, so two copies of one job differ after any change
    // to either.
    return id == o.id && started == o.started && ended == o.ended && kind == o.kind && port == o.port
        && serial == o.serial && deviceType == o.deviceType && file == o.file && fileSha256 == o.fileSha256
        && backup == o.backup && result == o.result && message == o.message && program == o.program
        && version == o.version && user == o.user && host == o.host && process == o.process;
}

QString Sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString LastWorkLine(const TJournalRecord &record)
{
    QString who = record.user;
    // The @ goes in only when both parts are present: user and host give "user@host", and a host
    // alone gives just the host.
    if (!record.host.isEmpty())
        who += (who.isEmpty() ? QString() : QStringLiteral("@")) + record.host;
    return QStringLiteral("Последняя работа с устройством: %1 %2, %3, %4")
        .arg(JournalKindText(record.kind), record.started.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
             JournalResultText(record.result), who);
}

QString JournalTimeText(const QDateTime &time)
{
    // Converted to UTC first, so every stored time has the same Z form and width, which keeps
    // string order equal to time order.
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime JournalTimeFromText(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Unparsable text, an empty one included, gives a default QDateTime, which a record reads as
    // no time.
    return time.isValid() ? time.toUTC() : QDateTime();
}

} // namespace vrs
