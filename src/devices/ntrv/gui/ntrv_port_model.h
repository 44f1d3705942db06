#pragma once

#include <QAbstractTableModel>

namespace vrs {

class TNtrvDevice;
class TNtrvOutputMenu;

// The port grid over a device: one row per port in use, the port number and
// the output it watches, named as the output menu names it.
class TNtrvPortModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PortColumn, OutputColumn, ColumnCount };
    // The channel a port watches (TNtrvDevice::kUnwired for none); also how
    // setData wires a port.
    static constexpr int ChannelRole = Qt::UserRole + 1;

    // Both must outlive the model.
    TNtrvPortModel(TNtrvDevice &device, const TNtrvOutputMenu &menu, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // ChannelRole on a port: a channel number, or kUnwired (or any negative
    // number) to unwire the port.
    bool setData(const QModelIndex &index, const QVariant &value, int role = ChannelRole) override;

    // Rows and texts again from the device, after its port count, controller
    // count or wiring changed behind the model's back.
    void Refresh();

private:
    TNtrvDevice &FDevice;
    const TNtrvOutputMenu &FMenu;
};

} // namespace vrs
