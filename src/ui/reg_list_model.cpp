/*
 * Keeps the registration servers in a list and presents them as a flat three-column table. Each
 * change is wrapped in the matching begin/end notification so that attached views stay in step.
 * data gives text for display and raw numbers for editing. setData checks and narrows an edited
 * value, stores it and reports only that cell.
 */
#include "ui/reg_list_model.h"

#include <algorithm>

namespace vrs {

TRegServerListModel::TRegServerListModel(QObject *parent) : QAbstractTableModel(parent) {}

void TRegServerListModel::SetServers(const TRegServerList &servers)
{
    beginResetModel();
    FServers.clear();
    // Through the constructor, which cuts an over-long request URL.
    for (const TRegServer &s : servers)
        FServers.append(TRegServer(s.Address, s.Port, s.Url));
    endResetModel();
}

void TRegServerListModel::AddServer(const TRegServer &server)
{
    // A new row goes at the end. For example, a list of 2 inserts at row 2.
    const int row = int(FServers.size());
    beginInsertRows({}, row, row);
    FServers.append(TRegServer(server.Address, server.Port, server.Url));
    endInsertRows();
}

void TRegServerListModel::RemoveServer(int row)
{
    // An out-of-range row is ignored without any notification.
    if (row < 0 || row >= FServers.size())
        return;
    beginRemoveRows({}, row, row);
    FServers.removeAt(row);
    endRemoveRows();
}

int TRegServerListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no index has child rows.
    return parent.isValid() ? 0 : int(FServers.size());
}

int TRegServerListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TRegServerListModel::data(const QModelIndex &index, int role) const
{
    // An index past the list's end yields an empty value rather than reading out of range.
    if (!index.isValid() || index.row() >= FServers.size())
        return {};
    const TRegServer &s = FServers[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case colIP: return FormatIPv4(s.Address);
        case colPort: return QString::number(s.Port);
        case colUrl: return s.Url;
        }
    } else if (role == Qt::EditRole) {
        switch (index.column()) {
        // The edit role gives numbers, so the delegates edit the value rather than the dotted
        // text.
        case colIP: return uint(s.Address);
        case colPort: return int(s.Port);
        case colUrl: return s.Url;
        }
    }
    return {};
}

QVariant TRegServerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colIP: return QStringLiteral("IP");
    case colPort: return QStringLiteral("Порт");
    case colUrl: return QStringLiteral("URL запроса");
    }
    return {};
}

Qt::ItemFlags TRegServerListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TRegServerListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= FServers.size())
        return false;
    TRegServer &s = FServers[index.row()];
    bool ok = true;
    switch (index.column()) {
    case colIP: {
        // The address is read as 64-bit so that a value past 32 bits is refused rather than
        // wrapped. For example, 4294967295 is stored, while 4294967296 is refused.
        const qulonglong address = value.toULongLong(&ok);
        if (!ok || address > 0xFFFFFFFFu)
            return false;
        s.Address = quint32(address);
        break;
    }
    case colPort: {
        const qlonglong port = value.toLongLong(&ok);
        if (!ok)
            return false;
        // A port out of range is clamped rather than refused: 70000 is stored as 65535, and -1 as
        // 0.
        s.Port = quint16(std::clamp<qlonglong>(port, 0, 65535));
        break;
    }
    case colUrl:
        s.Url = value.toString().left(TRegServer::kMaxUrlLength);
        break;
    default:
        return false;
    }
    // Only the edited cell is reported as changed.
    emit dataChanged(index, index);
    return true;
}

} // namespace vrs
