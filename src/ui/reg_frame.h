#pragma once

#include "site/reg_server.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTreeView;

namespace vrs {

class TRegServerListModel;

// One list of registration servers with a "Default" button: the PLM window
// embeds it for GPRS and for Ethernet, the settings dialog for the site's
// default list.  A new frame starts with the default servers.
//
// The frame keeps its own copy of the list; Changed tells its owner of every
// change the user makes (an edited cell, a row added or removed, "Default"),
// not of lists it is given with SetServers.
//
// The list "vtReg" has the columns "IP" (128), "Порт" and "URL запроса"
// (200, takes the rest); whole rows are selected, also by the right button;
// a double click edits the clicked cell at once.
class TfrmReg : public QWidget {
    Q_OBJECT
public:
    explicit TfrmReg(QWidget *parent = nullptr);
    ~TfrmReg() override;

    // Appends a row; a request URL past 255 characters is cut.
    void AddServer(quint32 address, quint16 port, const QString &url);
    // Empties the list.
    void Clear();
    // The rows in order.
    int Count() const;
    TRegServer Server(int row) const;
    TRegServerList Servers() const;
    void SetServers(const TRegServerList &servers);
    // Removes one row; the selection moves to the row that takes its place.
    void RemoveServer(int row);
    // The selected row, or -1.
    int SelectedRow() const;

    // Commits an edit open in the list, so a build sees it.
    void CommitEdit();

    // Where "Default" takes its list: the built-in list unless set (a PLM
    // document sets its site's list).
    void SetDefaultsSource(std::function<TRegServerList()> source);
    // "Default": empties the list and adds the default servers in order.
    void btnRegDefClick();

    QTreeView *List() const { return vtReg; }
    TRegServerListModel *Model() const { return FModel; }

signals:
    // A row was added, removed or edited, or "Default" was pressed.
    void Changed();

private:
    TRegServerListModel *FModel;
    QTreeView *vtReg;
    QPushButton *btnRegDef;
    std::function<TRegServerList()> FDefaults;
};

} // namespace vrs
