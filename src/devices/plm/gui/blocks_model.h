#pragma once

#include "devices/device_model.h"
#include "devices/plm/sensors.h"

#include <QAbstractItemModel>
#include <QList>

#include <functional>

namespace vrs {

// One entry of the direction menu of a sensor.
struct TDirectionChoice {
    static constexpr int kNone = -1;       // "[нет]"
    static constexpr int kSeparator = -2;

    QString Caption;
    int Direction;  // 0-based position in the direction list, or one of the above
    bool Enabled;
    bool Checked;
};

// The BOD list ("Блоки обработки детекторов (БОД)") over the sensors model:
// BODs as top-level rows, their sensors as children, both in model order.
// A sensor row's internal pointer is its BOD (a BOD row's is null), so BOD
// rows may move without touching their sensors' indexes; a load that swaps
// the model's objects resets the model, so no index outlives its object.
class TBlocksModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { colNumber = 0, colName = 1, colDistance = 2, ColumnCount };
    enum Role {
        // The editor's limits for the cell (integers).
        MinimumRole = Qt::UserRole + 1,
        MaximumRole,
        // A sensor's direction: its 0-based position, or -1 for none; settable
        // on the sensor's name cell.
        DirectionRole,
    };

    explicit TBlocksModel(TSensorsSettings &sensors, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A number edit re-sorts the row among its siblings; persistent indexes
    // (the view's focus and selection) follow the objects.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool IsBOD(const QModelIndex &index) const;
    bool IsSensor(const QModelIndex &index) const;
    // The BOD of a BOD row, or of a sensor row's parent.
    TBOD *BODAt(const QModelIndex &index) const;
    TSensor *SensorAt(const QModelIndex &index) const;
    QModelIndex IndexOf(const TBOD *bod, int column = colNumber) const;
    QModelIndex IndexOf(const TSensor *sensor, int column = colNumber) const;

    // The add menu: a BOD while below the limit; a sensor for the BOD of the
    // focused row while that BOD is below its limit.
    bool CanAddBOD() const { return FSensors.CanAddBOD(); }
    bool CanAddSensor(const QModelIndex &current) const;
    // "+" opens the menu when either item could do something.
    bool CanAdd(const QModelIndex &current) const
    {
        return CanAddBOD() || CanAddSensor(current);
    }
    // "–": any BOD, or a sensor that is not its BOD's last.
    bool CanRemove(const QModelIndex &current) const;

    // A new BOD with its first sensor, BODs sorted by number; the BOD's
    // name cell, or nothing at the limit.
    QModelIndex AddBOD();
    // A new sensor for the focused row's BOD, that BOD's sensors sorted; the
    // sensor's number cell, or nothing when it cannot be added.
    QModelIndex AddSensor(const QModelIndex &current);
    // Removes the focused BOD (with its sensors) or sensor; the index the
    // focus moves to: next sibling, else previous, else parent.
    QModelIndex Remove(const QModelIndex &current);

    // The direction menu of a sensor row, freshly made: "[нет]", a separator,
    // then every direction; the current choice disabled and checked.
    QList<TDirectionChoice> DirectionChoices(const QModelIndex &sensor) const;

    void BeginReload() { beginResetModel(); }
    void EndReload() { endResetModel(); }
    // Every cell may look different: a direction was renamed or renumbered.
    void RefreshAll();

    // What every change of the sensors model made here runs through (a
    // document records it as one undo step); without one, changes are made
    // directly.
    void SetEditScope(EditScope scope) { FEdit = std::move(scope); }

signals:
    // A sensor's direction changed, or a sensor or BOD went: the direction
    // list's anchors may change.
    void ContentChanged();

private:
    bool SetDataNow(const QModelIndex &index, const QVariant &value, int role);
    QModelIndex AddBODNow();
    QModelIndex AddSensorNow(const QModelIndex &current);
    QModelIndex RemoveNow(const QModelIndex &current);

    QModelIndex IndexOfObject(const TSettingsObject *object, int column) const;
    const TSettingsObject *ObjectAt(const QModelIndex &index) const;
    // Runs a reordering and moves persistent indexes with their objects.
    void Reorder(const std::function<void()> &sort);
    void RefreshChildren(const QModelIndex &parent);

    TSensorsSettings &FSensors;
    EditScope FEdit;
};

} // namespace vrs
