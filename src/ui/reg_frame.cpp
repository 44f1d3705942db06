/*
 * Builds the registration-server frame: a tree view over its own TRegServerListModel, with a
 * delegate for each of the IP, port and URL columns and a button that reloads the default list.
 * The accessors forward to the model. The frame raises Changed from the model's cell edits, row
 * insertions and row removals. Whole-list replacements go through a model reset, which raises none
 * of these, so the frame raises Changed for them only where it does so itself.
 */
#include "ui/reg_frame.h"

#include "ui/reg_list_model.h"
#include "ui/cell_delegates.h"
#include "ui/hint.h"
#include "ui/open_editor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vrs {

TfrmReg::TfrmReg(QWidget *parent)
    : QWidget(parent), FModel(new TRegServerListModel(this)), FDefaults(&BuiltInRegServers)
{
    auto *pFrame = new QWidget(this);
    pFrame->setObjectName(QStringLiteral("pFrame"));

    vtReg = new QTreeView(pFrame);
    vtReg->setObjectName(QStringLiteral("vtReg"));
    vtReg->setAccessibleName(QStringLiteral("Серверы регистрации"));
    vtReg->setModel(FModel);
    vtReg->setRootIsDecorated(false);
    vtReg->setUniformRowHeights(true);
    vtReg->setAllColumnsShowFocus(true);
    vtReg->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtReg->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click edits the clicked cell at once.
    vtReg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    vtReg->setItemDelegateForColumn(TRegServerListModel::colIP, new TVTIPEditLink(vtReg));
    // The port editor keeps to 0…65535, the range of a quint16 port.
    vtReg->setItemDelegateForColumn(TRegServerListModel::colPort,
                                    new TVTIntEditLink(0, 65535, vtReg));
    // The URL editor uses the same length limit the model cuts to.
    vtReg->setItemDelegateForColumn(TRegServerListModel::colUrl,
                                    new TVTEditLink(TRegServer::kMaxUrlLength, vtReg));
    QHeaderView *head = vtReg->header();
    head->setStretchLastSection(true);
    head->setMinimumSectionSize(40);
    head->resizeSection(TRegServerListModel::colIP, 128);
    head->resizeSection(TRegServerListModel::colPort, 60);
    head->resizeSection(TRegServerListModel::colUrl, 200);

    btnRegDef = new QPushButton(QStringLiteral("&Default"), pFrame);
    btnRegDef->setObjectName(QStringLiteral("btnRegDef"));
    // Named by what it shows, so "Default" is what voice control finds; the
    // hint says what it restores.
    SetHint(btnRegDef, QStringLiteral("Серверы регистрации по умолчанию"));
    connect(btnRegDef, &QPushButton::clicked, this, &TfrmReg::btnRegDefClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRegDef);
    auto *frameLayout = new QVBoxLayout(pFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(vtReg, 1);
    frameLayout->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pFrame);

    // A model reset is not connected, so SetServers, Clear and the initial fill raise no Changed.
    connect(FModel, &QAbstractItemModel::dataChanged, this, &TfrmReg::Changed);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TfrmReg::Changed);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TfrmReg::Changed);

    FModel->SetServers(FDefaults());
}

TfrmReg::~TfrmReg() = default;

void TfrmReg::AddServer(quint32 address, quint16 port, const QString &url)
{
    FModel->AddServer(TRegServer(address, port, url));
}

void TfrmReg::Clear()
{
    FModel->Clear();
}

int TfrmReg::Count() const
{
    return FModel->rowCount();
}

TRegServer TfrmReg::Server(int row) const
{
    // `row` must be in 0…Count()-1, because at() is not range-checked here.
    return FModel->Servers().at(row);
}

TRegServerList TfrmReg::Servers() const
{
    return FModel->Servers();
}

void TfrmReg::SetServers(const TRegServerList &servers)
{
    FModel->SetServers(servers);
}

void TfrmReg::RemoveServer(int row)
{
    FModel->RemoveServer(row);
    // The current row moves to the row that took the removed one's place, or to the new last row.
    // For example, removing row 2 of 3 leaves rows 0 and 1, and min(2, 1) = 1. An empty list gets
    // no current index.
    if (Count() > 0)
        vtReg->setCurrentIndex(FModel->index(std::min(row, Count() - 1), 0));
}

int TfrmReg::SelectedRow() const
{
    const QModelIndexList rows = vtReg->selectionModel()->selectedRows();
    // The list allows a single selection, so at most one row comes back.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TfrmReg::CommitEdit()
{
    CloseOpenEditor(*vtReg, true);
}

void TfrmReg::SetDefaultsSource(std::function<TRegServerList()> source)
{
    FDefaults = std::move(source);
}

void TfrmReg::btnRegDefClick()
{
    // An edit still open belongs to a row that is about to go.
    CloseOpenEditor(*vtReg, false);
    FModel->SetServers(FDefaults());
    // SetServers resets the model, which raises no Changed, so the click raises it itself.
    emit Changed();
}

} // namespace vrs
