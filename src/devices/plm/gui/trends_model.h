#pragma once

#include "devices/device_model.h"
#include "devices/plm/sensors.h"

#include <QAbstractTableModel>

namespace vrs {

// The direction list ("Направления") over the sensors model: one row per
// direction in model order.  Rows carry no pointers; every call reads the
// model afresh, so a load that swaps the model's objects only needs a reset.
class TTrendsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colNumber = 0, colName = 1, ColumnCount };

    explicit TTrendsModel(TSensorsSettings &sensors, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    TSensorTrend *DirectionAt(const QModelIndex &index) const;
    QModelIndex IndexOf(const TSensorTrend *direction, int column = colName) const;

    // "+" and "–" of the sub-page: below the limit, and a focused direction
    // no sensor refers to.
    bool CanAdd() const { return FSensors.CanAddDirection(); }
    bool CanRemove(const QModelIndex &current) const;
    // A new direction at the end; its name cell, or nothing at the limit.
    QModelIndex AddDirection();
    // Removes the row's direction; the index the focus moves to (the next
    // row, else the previous one), or nothing when the list is empty.
    QModelIndex RemoveDirection(const QModelIndex &current);

    // Around a change that replaces the model's objects (a load).
    void BeginReload() { beginResetModel(); }
    void EndReload() { endResetModel(); }
    // Every cell may look different: a sensor took or left a direction.
    void RefreshAll();

    // See TBlocksModel::SetEditScope.
    void SetEditScope(EditScope scope) { FEdit = std::move(scope); }

signals:
    // Something the BOD list shows changed here (a name or a numbering).
    void ContentChanged();

private:
    bool SetDataNow(const QModelIndex &index, const QVariant &value, int role);
    QModelIndex AddDirectionNow();
    QModelIndex RemoveDirectionNow(const QModelIndex &current);

    TSensorsSettings &FSensors;
    EditScope FEdit;
};

} // namespace vrs
