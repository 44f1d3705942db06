#pragma once

#include "site/reg_server.h"

#include <QAbstractTableModel>

namespace vrs {

// A list of registration servers as an item model: one row per server, in
// the order of addition, columns "IP", "Порт" and "URL запроса".  Every cell
// is editable: "IP" takes a quint32 address, "Порт" an int clamped to
// 0…65535, "URL запроса" a text cut to 255 characters.
class TRegServerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colIP = 0, colPort = 1, colUrl = 2, kColumnCount = 3 };

    explicit TRegServerListModel(QObject *parent = nullptr);

    const TRegServerList &Servers() const { return FServers; }
    // Replaces the whole list (a model reset).
    void SetServers(const TRegServerList &servers);
    void AddServer(const TRegServer &server);
    void RemoveServer(int row);
    void Clear() { SetServers({}); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    TRegServerList FServers;
};

} // namespace vrs
