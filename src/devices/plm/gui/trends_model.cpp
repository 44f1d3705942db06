/*
 * A table model that shows the sensors model's directions, one row each, with a 1-based number
 * column and an editable name column. Every call resolves its row through FSensors, so the model
 * holds no pointers. The public edits setData, AddDirection and RemoveDirection each pass through
 * RunEdit with the configured edit scope and then run their *Now variant. Each *Now variant
 * changes FSensors inside Qt's insert or remove brackets and emits ContentChanged so the BOD list
 * can repaint. RefreshAll marks every cell changed without touching the structure.
 */
#include "devices/plm/gui/trends_model.h"

#include "devices/plm/gui/sensor_list_look.h"

namespace vrs {

TTrendsModel::TTrendsModel(TSensorsSettings &sensors, QObject *parent)
    : QAbstractTableModel(parent), FSensors(sensors)
{
}

int TTrendsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FSensors.DirectionCount();
}

int TTrendsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

TSensorTrend *TTrendsModel::DirectionAt(const QModelIndex &index) const
{
    // The model check rejects indexes from another model, such as the BOD list, that happen to
    // share a row number.
    return index.isValid() && index.model() == this ? FSensors.Direction(index.row()) : nullptr;
}

QModelIndex TTrendsModel::IndexOf(const TSensorTrend *direction, int column) const
{
    const int row = FSensors.IndexOfDirection(direction);
    // A direction that is not in the model gives an invalid index, which views treat as no
    // selection.
    return row < 0 ? QModelIndex() : index(row, column);
}

QVariant TTrendsModel::data(const QModelIndex &index, int role) const
{
    const TSensorTrend *direction = DirectionAt(index);
    if (!direction)
        return {};
    // An empty name shows the "[нет]" placeholder in grey, while EditRole still returns the empty
    // text, so the editor opens blank.
    const bool named = !direction->Name().isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == colNumber)
            return index.row() + 1;
        return named ? direction->Name() : sensorlook::MissingText();
    case Qt::EditRole:
        if (index.column() == colNumber)
            return index.row() + 1;
        return direction->Name();
    case Qt::ForegroundRole:
        if (index.column() == colName)
            return named ? sensorlook::NameBlue() : sensorlook::MissingGrey();
        return {};
    case Qt::DecorationRole:
        // The anchor marks a direction that some sensor uses, the same condition that makes
        // CanRemove refuse.
        if (index.column() == colName && !FSensors.IsDirectionUnused(direction))
            return sensorlook::AnchorPicture();
        return {};
    case Qt::BackgroundRole:
        return sensorlook::TopRowFill();
    default:
        return {};
    }
}

QVariant TTrendsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colNumber: return QStringLiteral("#");
    case colName: return QStringLiteral("Название");
    default: return {};
    }
}

Qt::ItemFlags TTrendsModel::flags(const QModelIndex &index) const
{
    if (!DirectionAt(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == colName)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TTrendsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return RunEdit(FEdit, [&] { return SetDataNow(index, value, role); });
}

QModelIndex TTrendsModel::AddDirection()
{
    return RunEdit(FEdit, [&] { return AddDirectionNow(); });
}

QModelIndex TTrendsModel::RemoveDirection(const QModelIndex &current)
{
    return RunEdit(FEdit, [&] { return RemoveDirectionNow(current); });
}

bool TTrendsModel::SetDataNow(const QModelIndex &index, const QVariant &value, int role)
{
    TSensorTrend *direction = DirectionAt(index);
    if (!direction || index.column() != colName || role != Qt::EditRole)
        return false;
    // An unchanged name reports success without any signal, so neither list repaints for nothing.
    if (direction->Name() == value.toString())
        return true;
    direction->SetName(value.toString());
    emit dataChanged(index, index);
    // The BOD list shows direction names beside its sensors, so it must repaint as well.
    emit ContentChanged();
    return true;
}

bool TTrendsModel::CanRemove(const QModelIndex &current) const
{
    const TSensorTrend *direction = DirectionAt(current);
    return direction && FSensors.IsDirectionUnused(direction);
}

QModelIndex TTrendsModel::AddDirectionNow()
{
    if (!CanAdd())
        return {};
    // The new direction is appended, so its row equals the old count: with 3 directions it lands
    // on row 3.
    const int row = FSensors.DirectionCount();
    beginInsertRows(QModelIndex(), row, row);
    FSensors.AddDirection();
    endInsertRows();
    emit ContentChanged();
    return index(row, colName);
}

QModelIndex TTrendsModel::RemoveDirectionNow(const QModelIndex &current)
{
    if (!CanRemove(current))
        return {};
    const int row = current.row();
    beginRemoveRows(QModelIndex(), row, row);
    FSensors.RemoveDirection(FSensors.Direction(row));
    endRemoveRows();
    // The numbers of the later directions moved down by one.
    RefreshAll();
    emit ContentChanged();
    const int count = FSensors.DirectionCount();
    if (count == 0)
        return {};
    // Focus goes to the row that slid into the removed position, else to the new last row. For
    // example, removing row 2 of 3 leaves a count of 2, so row 1 is returned.
    return index(row < count ? row : count - 1, current.column());
}

void TTrendsModel::RefreshAll()
{
    // Skipped on an empty list, where index(0, 0) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

} // namespace vrs
