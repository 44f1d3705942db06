/*
 * Presents a list of journal records as a flat table of twelve columns, headed by kTitles in
 * Column order. SetRecords replaces the whole list under a model reset. data turns each cell into
 * the text a view shows; the tooltip is the same text, except that the file column adds the hash.
 * SortRole returns UTC ISO text for the two time columns and the display text for every other
 * column.
 */
#include "journal/journal_model.h"

namespace vrs {

namespace {

// Sized by ColumnCount and indexed by Column, so a new column needs its title at the same place
// here.
const char *const kTitles[TJournalModel::ColumnCount] = {
    "Начало", "Окончание", "Работа", "Результат", "Серийный номер", "Порт",
    "Тип", "Файл", "Резервная копия", "Сообщение", "Пользователь", "Программа",
};

QString LocalTime(const QDateTime &time)
{
    // An invalid time, such as the end of a running job, shows as an empty cell.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
}

QString DeviceTypeText(const QString &type)
{
    if (type == QLatin1String("plm"))
        return QStringLiteral("ПЛМ-3");
    if (type == QLatin1String("ntrv"))
        return QStringLiteral("НТРВ-3");
    if (type == QLatin1String("zmt"))
        return QStringLiteral("ЗМТ");
    // Any other type code, an empty one included, is shown as it stands.
    return type;
}

} // namespace

void TJournalModel::SetRecords(const QList<TJournalRecord> &records)
{
    beginResetModel();
    FRecords = records;
    endResetModel();
}

int TJournalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FRecords.size());
}

int TJournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TJournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FRecords.size())
        return QVariant();
    const TJournalRecord &r = FRecords.at(index.row());
    if (role == IdRole)
        return r.id;
    if (role == SortRole) {
        switch (index.column()) {
        case ColStarted: return JournalTimeText(r.started);
        case ColEnded: return JournalTimeText(r.ended);
        default: break;
        }
        // Every other column sorts by its shown text.
        role = Qt::DisplayRole;
    }
    if (role == Qt::ToolTipRole && index.column() == ColFile && !r.fileSha256.isEmpty())
        return r.file + QStringLiteral("\nSHA-256: ") + r.fileSha256;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case ColStarted: return LocalTime(r.started);
    case ColEnded: return LocalTime(r.ended);
    case ColKind: return JournalKindText(r.kind);
    case ColResult: return JournalResultText(r.result);
    case ColSerial: return r.serial;
    case ColPort: return r.port;
    case ColDeviceType: return DeviceTypeText(r.deviceType);
    case ColFile: return r.file;
    case ColBackup: return r.backup;
    case ColMessage: return r.message;
    // Without a host the cell is the user alone; with a host it is "user@host", even when the user
    // is empty.
    case ColUser: return r.host.isEmpty() ? r.user : r.user + u'@' + r.host;
    case ColProgram: return r.program + u' ' + r.version;
    default: return QVariant();
    }
}

QVariant TJournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kTitles[section]);
}

} // namespace vrs
