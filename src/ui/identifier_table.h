#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>

namespace vrs {

// One identifier row: what it identifies (kind and module, as the document
// names them), its label and its value.
struct TIdentifier {
    quint8 Kind = 0;
    quint8 Module = 0;
    QString Label;
    quint16 Value = 1;
};

// A group row ("Собственный ID", "ID приложения") with its identifiers.
struct TIdentifierGroup {
    QString Caption;
    QList<TIdentifier> Items;
};

// The identifier tree of the ZMT and PLM windows as an item model: group
// rows at the top level, identifier rows under them, columns "Идентификаторы",
// "Dec" and "Hex".  The model holds the values as they are given (a loaded 0
// where typing starts at 1 shows as 0); only the "Dec" and "Hex" cells of
// identifier rows are editable, and setData clamps what is typed to the
// range.
// Identifiers are also numbered flat, in tree order (0 = first identifier of
// the first group).
class TIdentifierTableModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { colName = 0, colDec = 1, colHex = 2, kColumnCount = 3 };
    // How "Hex" shows a value: without leading zeros (1 shows "1"), or with
    // at least two digits (1 shows "01").
    enum class HexStyle { Plain, TwoDigits };

    TIdentifierTableModel(HexStyle hex, int minimum, int maximum, QObject *parent = nullptr);

    int Minimum() const { return FMinimum; }
    int Maximum() const { return FMaximum; }

    // Replaces every row (a model reset: open editors close unstored); the
    // values are shown as they are, in the range or not.
    void SetGroups(const QList<TIdentifierGroup> &groups);
    const QList<TIdentifierGroup> &Groups() const { return FGroups; }

    int IdentifierCount() const;
    const TIdentifier &Identifier(int n) const;
    // The cell of identifier n in the column.
    QModelIndex IdentifierIndex(int n, int column = colName) const;
    // The flat number of an identifier row's cell, or -1 for a group row.
    int IdentifierNumber(const QModelIndex &index) const;
    // Sets identifier n (clamped), as an edit would.
    bool SetIdentifierValue(int n, int value);

    // The value of the first identifier of that kind and module in tree
    // order, or 0 when there is none.
    quint16 Value(quint8 kind, quint8 module) const;
    // Sets the first identifier of that kind and module; false when none.
    bool SetValue(quint8 kind, quint8 module, int value);

    QString HexText(quint16 value) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // Identifier n has a new value (by an edit or a setter, not by
    // SetGroups).
    void IdentifierChanged(int n, quint16 value);

private:
    // Group index and item index of flat number n.
    std::pair<int, int> Locate(int n) const;

    HexStyle FHex;
    int FMinimum;
    int FMaximum;
    QList<TIdentifierGroup> FGroups;
};

} // namespace vrs
