#include "journal/journal_record.h"

#include <QCryptographicHash>

namespace vrs {

namespace {

struct KindRow {
    JournalKind kind;
    const char *name;
    const char *text;
};

const KindRow kKinds[] = {
    {JournalKind::Read, "read", "чтение конфигурации"},
    {JournalKind::Write, "write", "запись конфигурации"},
    {JournalKind::Restore, "restore", "восстановление конфигурации"},
    {JournalKind::Backup, "backup", "резервная копия конфигурации"},
    {JournalKind::Flash, "flash", "обновление прошивки"},
};

struct ResultRow {
    JournalResult result;
    const char *name;
    const char *text;
};

const ResultRow kResults[] = {
    {JournalResult::Running, "running", "выполняется"},
    {JournalResult::Ok, "ok", "успешно"},
    {JournalResult::Failed, "failed", "с ошибкой"},
    {JournalResult::Cancelled, "cancelled", "отменено"},
    {JournalResult::Interrupted, "interrupted", "прервано"},
};

} // namespace

QString JournalKindName(JournalKind kind)
{
    for (const KindRow &row : kKinds)
        if (row.kind == kind)
            return QString::fromLatin1(row.name);
    return QString();
}

std::optional<JournalKind> JournalKindFromName(const QString &name)
{
    for (const KindRow &row : kKinds)
        if (name == QLatin1String(row.name))
            return row.kind;
    return std::nullopt;
}

QString JournalResultName(JournalResult result)
{
    for (const ResultRow &row : kResults)
        if (row.result == result)
            return QString::fromLatin1(row.name);
    return QString();
}

std::optional<JournalResult> JournalResultFromName(const QString &name)
{
    for (const ResultRow &row : kResults)
        if (name == QLatin1String(row.name))
            return row.result;
    return std::nullopt;
}

QList<JournalKind> AllJournalKinds()
{
    QList<JournalKind> list;
    for (const KindRow &row : kKinds)
        list << row.kind;
    return list;
}

QList<JournalResult> AllJournalResults()
{
    QList<JournalResult> list;
    for (const ResultRow &row : kResults)
        list << row.result;
    return list;
}

QString JournalKindText(JournalKind kind)
{
    for (const KindRow &row : kKinds)
        if (row.kind == kind)
            return QString::fromUtf8(row.text);
    return QString();
}

QString JournalResultText(JournalResult result)
{
    for (const ResultRow &row : kResults)
        if (row.result == result)
            return QString::fromUtf8(row.text);
    return QString();
}

bool TJournalRecord::operator==(const TJournalRecord &o) const
{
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
    if (!record.host.isEmpty())
        who += (who.isEmpty() ? QString() : QStringLiteral("@")) + record.host;
    return QStringLiteral("Последняя работа с устройством: %1 %2, %3, %4")
        .arg(JournalKindText(record.kind), record.started.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
             JournalResultText(record.result), who);
}

QString JournalTimeText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime JournalTimeFromText(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC() : QDateTime();
}

} // namespace vrs
