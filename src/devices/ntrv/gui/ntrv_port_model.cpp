/*
 * A flat table over a device that it holds by reference, not a copy. It has one row per port,
 * capped at kMaxPorts, and two columns: the port number and the output named by the menu's
 * WiringText. Wiring reaches the device only through setData with ChannelRole. Refresh makes views
 * read everything again after the device or the menu changed elsewhere.
 */
#include "devices/ntrv/gui/ntrv_port_model.h"

#include "devices/ntrv/gui/ntrv_output_menu.h"
#include "devices/ntrv/ntrv_device.h"

namespace vrs {

TNtrvPortModel::TNtrvPortModel(TNtrvDevice &device, const TNtrvOutputMenu &menu, QObject *parent)
    : QAbstractTableModel(parent), FDevice(device), FMenu(menu)
{
}

int TNtrvPortModel::rowCount(const QModelIndex &parent) const
{
    // Nested indexes have no rows, which keeps the table flat.
    return parent.isValid() ? 0 : qMin(FDevice.PortCount(), int(TNtrvDevice::kMaxPorts));
}

int TNtrvPortModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TNtrvPortModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const int port = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (index.column() == PortColumn)
            return QString::number(port + 1);
        // Wire gives the channel. WiringText returns empty text both for an unwired port and for a
        // channel the menu has no output for.
        return FMenu.WiringText(FDevice.Wire(port));
    case ChannelRole:
        // The raw channel number, kUnwired included.
        return int(FDevice.Wire(port));
    default:
        return QVariant();
    }
}

QVariant TNtrvPortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Rows are numbered from 1, like the port column.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case PortColumn: return QStringLiteral("Порт");
    case OutputColumn: return QStringLiteral("Выход");
    default: return QVariant();
    }
}

Qt::ItemFlags TNtrvPortModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // There is no ItemIsEditable, so the view offers no in-place editor and wiring changes come
    // only through setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool TNtrvPortModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != ChannelRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    bool ok = false;
    const int c = value.toInt(&ok);
    if (!ok)
        return false;
    // Only channels of the controllers present are offered; anything else
    // would be written to the file as an output no menu can show.
    const bool unwire = c < 0 || c == TNtrvDevice::kUnwired;
    if (!unwire && c >= FDevice.ChannelCount())
        return false;
    FDevice.SetWire(index.row(), unwire ? TNtrvDevice::kUnwired : quint8(c));
    const QModelIndex first = this->index(index.row(), PortColumn);
    const QModelIndex last = this->index(index.row(), OutputColumn);
    // The whole row is reported for all three roles the row's texts and channel depend on.
    emit dataChanged(first, last, {Qt::DisplayRole, Qt::AccessibleTextRole, ChannelRole});
    return true;
}

void TNtrvPortModel::Refresh()
{
    // The model keeps no copies, so an empty reset is enough to make views ask rowCount and data
    // again.
    beginResetModel();
    endResetModel();
}

} // namespace vrs
