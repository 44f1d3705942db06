/*
 * Turns journal records into a report section: a title naming the serial, five columns, a text for
 * when there are no records, and one row per record, in the order given.
 */
#include "shell/journal_section.h"

#include <QDir>

namespace vrs {

TReportSection JournalReportSection(const QString &serial, const QList<TJournalRecord> &records)
{
    TReportSection section;
    section.Title = QStringLiteral("Журнал работ с устройством %1").arg(serial);
    section.Columns = {QStringLiteral("Начало"), QStringLiteral("Работа"), QStringLiteral("Результат"),
                       QStringLiteral("Файл"), QStringLiteral("Кто")};
    section.EmptyText = QStringLiteral("В журнале этого компьютера нет записей о работе с устройством.");
    for (const TJournalRecord &r : records) {
        // A record that names no file shows its backup path in the "Файл" column.
        const QString file = r.file.isEmpty() ? r.backup : r.file;
        // Shown as user@host when the host is known, otherwise as the user alone.
        const QString who = r.host.isEmpty() ? r.user : r.user + u'@' + r.host;
        // The start time is shown in local time, to the minute, day first; paths use the
        // platform's separators.
        section.Rows.append({r.started.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                             JournalKindText(r.kind), JournalResultText(r.result), QDir::toNativeSeparators(file),
                             who});
    }
    return section;
}

} // namespace vrs
