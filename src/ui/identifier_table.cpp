/*
 * Keeps identifier groups in a list and presents them as a two-level item model. An index's
 * internal id tells the level: kGroupRow marks a group row, whose row is the group's position, and
 * g + 1 marks an identifier row of group g. Flat numbers run across the groups in order; Locate
 * turns one into a group and item, and IdentifierNumber turns an index back into one. Value
 * changes go through SetIdentifierValue, which clamps, signals dataChanged for the value cells and
 * emits IdentifierChanged, while SetGroups resets the whole model instead.
 */
#include "ui/identifier_table.h"

#include <QBrush>
#include <QColor>
#include <QSize>

#include <algorithm>

namespace vrs {

namespace {

// Internal ids of indexes: 0 for group rows, group + 1 for identifier rows.
constexpr quintptr kGroupRow = 0;
// Given to views through SizeHintRole for every row, group rows included.
constexpr int kRowHeight = 21;

} // namespace

TIdentifierTableModel::TIdentifierTableModel(HexStyle hex, int minimum, int maximum,
                                             QObject *parent)
    : QAbstractItemModel(parent), FHex(hex), FMinimum(minimum), FMaximum(maximum)
{
}

void TIdentifierTableModel::SetGroups(const QList<TIdentifierGroup> &groups)
{
    beginResetModel();
    FGroups = groups;
    endResetModel();
}

int TIdentifierTableModel::IdentifierCount() const
{
    int count = 0;
    for (const TIdentifierGroup &group : FGroups)
        count += int(group.Items.size());
    return count;
}

// Subtracts each group's size in turn: with groups of 3 and 2 items, n = 4 gives group 1, item 1.
// An n past the last identifier gives {-1, -1}.
std::pair<int, int> TIdentifierTableModel::Locate(int n) const
{
    for (int g = 0; g < FGroups.size(); ++g) {
        if (n < FGroups[g].Items.size())
            return {g, n};
        n -= int(FGroups[g].Items.size());
    }
    return {-1, -1};
}

const TIdentifier &TIdentifierTableModel::Identifier(int n) const
{
    const auto [g, i] = Locate(n);
    Q_ASSERT(g >= 0);
    return FGroups[g].Items[i];
}

QModelIndex TIdentifierTableModel::IdentifierIndex(int n, int column) const
{
    const auto [g, i] = Locate(n);
    if (g < 0)
        return {};
    // The internal id group + 1 is the same one index() gives identifier rows, so both kinds of
    // index compare equal.
    return createIndex(i, column, quintptr(g + 1));
}

// Adds the sizes of all earlier groups to the row: row 1 of group 1, after a first group of 3,
// gives 4.
int TIdentifierTableModel::IdentifierNumber(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == kGroupRow)
        return -1;
    const int group = int(index.internalId()) - 1;
    int n = index.row();
    for (int g = 0; g < group; ++g)
        n += int(FGroups[g].Items.size());
    return n;
}

bool TIdentifierTableModel::SetIdentifierValue(int n, int value)
{
    const auto [g, i] = Locate(n);
    if (g < 0)
        return false;
    // With a range of 1 to 255, a value of 300 is stored as 255 and 0 as 1.
    const quint16 clamped = quint16(std::clamp(value, FMinimum, FMaximum));
    TIdentifier &id = FGroups[g].Items[i];
    if (id.Value != clamped) {
        id.Value = clamped;
        // The span from "Dec" to "Hex" covers both cells that show the value; the name cell is
        // left out.
        emit dataChanged(IdentifierIndex(n, colDec), IdentifierIndex(n, colHex));
    }
    // Said also when nothing changed: a clamped entry is news to the one
    // who typed the value past the range.
    emit IdentifierChanged(n, clamped);
    return true;
}

// Scans in tree order, so a later identifier with the same kind and module is never reached.
quint16 TIdentifierTableModel::Value(quint8 kind, quint8 module) const
{
    for (const TIdentifierGroup &group : FGroups)
        for (const TIdentifier &id : group.Items)
            if (id.Kind == kind && id.Module == module)
                return id.Value;
    return 0;
}

bool TIdentifierTableModel::SetValue(quint8 kind, quint8 module, int value)
{
    // Stops at the first match in flat order, the same identifier that Value reads.
    for (int n = 0; n < IdentifierCount(); ++n) {
        const TIdentifier &id = Identifier(n);
        if (id.Kind == kind && id.Module == module)
            return SetIdentifierValue(n, value);
    }
    return false;
}

QString TIdentifierTableModel::HexText(quint16 value) const
{
    const QString digits = QString::number(value, 16).toUpper();
    // TwoDigits only pads up to two digits: 10 shows "0A", while 419 shows "1A3".
    return FHex == HexStyle::TwoDigits ? digits.rightJustified(2, QLatin1Char('0')) : digits;
}

// Top-level rows are groups; a child row is accepted only under an existing group row and within
// that group's items, and it gets the group's row + 1 as its internal id.
QModelIndex TIdentifierTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= kColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < FGroups.size() ? createIndex(row, column, kGroupRow) : QModelIndex();
    if (parent.internalId() != kGroupRow || parent.row() >= FGroups.size()
        || row >= FGroups[parent.row()].Items.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

// A group row's parent is the root; an identifier's parent is its group row in column 0, found
// from internal id - 1.
QModelIndex TIdentifierTableModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kGroupRow)
        return {};
    return createIndex(int(child.internalId()) - 1, 0, kGroupRow);
}

int TIdentifierTableModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FGroups.size());
    // Only column 0 of a group row has children, so the tree hangs from the name column;
    // identifier rows never have children.
    if (parent.internalId() == kGroupRow && parent.column() == 0)
        return int(FGroups[parent.row()].Items.size());
    return 0;
}

int TIdentifierTableModel::columnCount(const QModelIndex &) const
{
    return kColumnCount;
}

QVariant TIdentifierTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool group = index.internalId() == kGroupRow;
    // Background and size are answered before the group check, so every cell of a row gets its
    // level's colour, empty group cells included.
    if (role == Qt::BackgroundRole)
        return QBrush(group ? QColor(227, 231, 251) : QColor(255, 255, 221));
    if (role == Qt::SizeHintRole)
        return QSize(0, kRowHeight);
    if (group) {
        if (role == Qt::DisplayRole && index.column() == colName)
            return FGroups[index.row()].Caption;
        return {};
    }
    // Internal id - 1 is the group index, as set by index() and IdentifierIndex().
    const TIdentifier &id = FGroups[int(index.internalId()) - 1].Items[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case colName: return id.Label;
        case colDec: return QString::number(id.Value);
        case colHex: return HexText(id.Value);
        }
    }
    // Both value columns give the raw number for editing, so a delegate edits an integer whether
    // the cell shows it in decimal or in hex.
    if (role == Qt::EditRole && index.column() != colName)
        return int(id.Value);
    return {};
}

QVariant TIdentifierTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colName: return QStringLiteral("Идентификаторы");
    case colDec: return QStringLiteral("Dec");
    case colHex: return QStringLiteral("Hex");
    }
    return {};
}

Qt::ItemFlags TIdentifierTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() != kGroupRow && index.column() != colName)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TIdentifierTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checking flags() here keeps group rows and the name column read-only even when setData is
    // called directly.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool ok = false;
    // Reading the value as a qlonglong and clamping it before the int cast keeps a huge typed
    // number from wrapping: 5000000000 with a maximum of 65535 becomes 65535.
    const qlonglong v = value.toLongLong(&ok);
    if (!ok)
        return false;
    return SetIdentifierValue(IdentifierNumber(index),
                              int(std::clamp<qlonglong>(v, FMinimum, FMaximum)));
}

} // namespace vrs
