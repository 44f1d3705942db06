// The detector controller's page: the direction and BOD lists and the
// menus that edit them.
#include "devices/plm/gui/plm_window.h"

#include "devices/plm/gui/plm_form.h"
#include "devices/plm/gui/sensor_lists.h"
#include "ui/cell_delegates.h"
#include "ui/limit_spin_box.h"
#include "ui/menu_key.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vrs {

namespace {

QTreeView *NewList(QWidget *parent, const char *name, const QString &spokenName)
{
    // Sets up a list view for the sensor pages. Rows are selected one at a time, row heights are
    // uniform for speed, and columns cannot be moved, because the delegates and place entries
    // refer to columns by number.
    auto *view = new QTreeView(parent);
    view->setObjectName(QLatin1String(name));
    view->setAccessibleName(spokenName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAllColumnsShowFocus(true);
    // A click starts editing (see the window's click handlers); F2 too.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    view->setUniformRowHeights(true);
    view->header()->setSectionsMovable(false);
    return view;
}

// The integer editor of a cell whose limits depend on its row.
TVTIntEditLink *RowLimitedIntLink(int minimum, int maximum, QObject *parent)
{
    auto *link = new TVTIntEditLink(minimum, maximum, parent);
    // The hook runs as an editor is prepared for a cell. If the model gives both MinimumRole and
    // MaximumRole for that index, they replace the link's limits. For example, roles 2 and 5 limit
    // the box to 2..5 even though the link was built for 0..kMaxBODs-1. If either role is missing,
    // the constructor's limits stay.
    link->SetPrepareHook([](QWidget *editor, const QModelIndex &index) {
        // qobject_cast gives null for any other editor type, and the limits are then left alone.
        auto *box = qobject_cast<TLimitSpinBox *>(editor);
        const QVariant low = index.data(TBlocksModel::MinimumRole);
        const QVariant high = index.data(TBlocksModel::MaximumRole);
        if (box && low.isValid() && high.isValid())
            box->SetLimits(low.toInt(), high.toInt());
    });
    return link;
}

} // namespace

// Builds the pgDetectors page. Its three sub-tabs must be added in SensorsPage order (trends 0,
// blocks 1, general 2). The page also builds the two menus the window owns.
QWidget *TfmConfPLM::BuildDetectorsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsDetectors"));
    pgcSensors = new QTabWidget(page);
    pgcSensors->setObjectName(QStringLiteral("pgcSensors"));
    pgcSensors->setAccessibleName(QStringLiteral("Контроллер датчиков"));

    auto *trends = new QWidget;
    trends->setObjectName(QStringLiteral("tsTrends"));
    vtTrends = NewList(trends, "vtTrends", QStringLiteral("Направления"));
    vtTrends->setRootIsDecorated(false);
    // The views show the TSensorLists models directly, so an edit reaches the model through the
    // model's own setData.
    vtTrends->setModel(&FLists->Trends());
    vtTrends->setItemDelegateForColumn(TTrendsModel::colName, new TVTEditLink(32767, vtTrends));
    vtTrends->header()->resizeSection(TTrendsModel::colNumber, 40);
    vtTrends->header()->setStretchLastSection(true);
    (new QVBoxLayout(trends))->addWidget(vtTrends);

    auto *blocks = new QWidget;
    blocks->setObjectName(QStringLiteral("tsBlocks"));
    vtBlocks = NewList(blocks, "vtBlocks", QStringLiteral("Блоки обработки детекторов (БОД)"));
    vtBlocks->setModel(&FLists->Blocks());
    // BOD numbers are limited to 0..kMaxBODs-1 by default, and each row can narrow that range
    // through the model's limit roles.
    vtBlocks->setItemDelegateForColumn(TBlocksModel::colNumber,
                                       RowLimitedIntLink(0, kMaxBODs - 1, vtBlocks));
    vtBlocks->setItemDelegateForColumn(TBlocksModel::colName, new TVTEditLink(32767, vtBlocks));
    // Distance accepts -1000..1000 and is shown with the " м" suffix.
    auto *distance = new TVTIntEditLink(-1000, 1000, vtBlocks);
    distance->SetSuffix(QStringLiteral(" м"));
    vtBlocks->setItemDelegateForColumn(TBlocksModel::colDistance, distance);
    vtBlocks->header()->resizeSection(TBlocksModel::colNumber, 100);
    vtBlocks->header()->resizeSection(TBlocksModel::colName, 230);
    vtBlocks->header()->resizeSection(TBlocksModel::colDistance, 200);
    (new QVBoxLayout(blocks))->addWidget(vtBlocks);

    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("tsDetGeneral"));
    edDetName = plmform::NewEdit(general, "edDetName");
    auto *grid = new QGridLayout(general);
    plmform::AddRow(grid, 0, QStringLiteral("Наименование :"), edDetName);
    grid->setRowStretch(1, 1);

    pgcSensors->addTab(trends, QStringLiteral("Направления"));
    pgcSensors->addTab(blocks, QStringLiteral("Блоки обработки детекторов (БОД)"));
    pgcSensors->addTab(general, QStringLiteral("Общие"));
    // The sensor pages open on the general sub-tab.
    pgcSensors->setCurrentIndex(spDetGeneral);
    (new QVBoxLayout(page))->addWidget(pgcSensors);

    // pmTrends is refilled by ShowTrendsMenu on each opening. pmAddSens has two fixed items, and
    // ShowAddMenu enables or disables them.
    pmTrends = new QMenu(this);
    pmTrends->setObjectName(QStringLiteral("pmTrends"));
    pmAddSens = new QMenu(this);
    pmAddSens->setObjectName(QStringLiteral("pmAddSens"));
    mniAddBOD = pmAddSens->addAction(QStringLiteral("Добавить БОД"));
    mniAddBOD->setObjectName(QStringLiteral("mniAddBOD"));
    pmAddSens->addSeparator();
    mniAddSensor = pmAddSens->addAction(QStringLiteral("Добавить датчик (детектор)"));
    mniAddSensor->setObjectName(QStringLiteral("mniAddSensor"));
    // The colours of the owner-drawn original: blue when highlighted and
    // enabled, light grey otherwise; grey text when disabled, bold checked.
    pmAddSens->setStyleSheet(QStringLiteral(
        "QMenu { background: #EEEEEE; border: 1px solid gray; }"
        "QMenu::item { background: #EEEEEE; color: black; padding: 4px 24px 4px 24px; }"
        "QMenu::item:selected:enabled { background: #386EF4; color: palette(highlighted-text); }"
        "QMenu::item:disabled { color: gray; }"
        "QMenu::item:checked { font-weight: bold; }"
        "QMenu::separator { height: 1px; background: gray; margin: 2px 5px 2px 24px; }"));
    // The menu items call AddBOD and AddSensor, and each of those checks for itself whether the
    // model accepted the addition.
    connect(mniAddBOD, &QAction::triggered, this, [this] { AddBOD(); });
    connect(mniAddSensor, &QAction::triggered, this, [this] { AddSensor(); });
    return page;
}

// Must run after BuildDetectorsPage, because it needs vtTrends, vtBlocks and pgcSensors, and the
// selection models that exist only after setModel.
void TfmConfPLM::BindSensorLists()
{
    connect(vtTrends, &QTreeView::clicked, this, &TfmConfPLM::TrendsClicked);
    connect(vtBlocks, &QTreeView::clicked, this, &TfmConfPLM::BlocksClicked);
    // Without a mouse, a sensor's direction is chosen from the same menu.
    OpenMenuByKey(vtBlocks, [this](const QModelIndex &current) {
        if (!FLists->Blocks().IsSensor(current))
            return false;
        ShowTrendsMenu(current.siblingAtColumn(TBlocksModel::colName));
        return true;
    });
    // Leaving a sub-page takes the edit open there.
    connect(pgcSensors, &QTabWidget::currentChanged, this, [this] {
        CommitPendingEdit();
        UpdateActions();
    });
    // For both lists, any change of current cell, rows, reset or data re-runs UpdateActions, so
    // the state of "+" and "–" follows the list.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(vtTrends),
                                    static_cast<QAbstractItemView *>(vtBlocks)}) {
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { UpdateActions(); });
        QAbstractItemModel *model = view->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateActions(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { UpdateActions(); });
    }
}

void TfmConfPLM::TrendsClicked(const QModelIndex &index)
{
    // Only editable cells open an editor; a click on any other cell does nothing.
    if (index.flags() & Qt::ItemIsEditable)
        vtTrends->edit(index);
}

void TfmConfPLM::BlocksClicked(const QModelIndex &index)
{
    // On a sensor's name cell, a click opens the direction menu instead of an editor. Every other
    // editable cell is edited in place.
    if (index.column() == TBlocksModel::colName && FLists->Blocks().IsSensor(index))
        ShowTrendsMenu(index);
    else if (index.flags() & Qt::ItemIsEditable)
        vtBlocks->edit(index);
}

void TfmConfPLM::ShowTrendsMenu(const QModelIndex &sensor)
{
    // Rebuilt for every opening: the directions and the sensor's choice may
    // have changed since the last one.
    pmTrends->clear();
    // A persistent index follows the sensor's row through inserts and removals while the menu is
    // open. A plain index could end up pointing at another row.
    const QPersistentModelIndex target(sensor);
    // Each choice becomes a checkable item, with its checked and enabled state taken from the
    // model. An entry whose Direction is kSeparator becomes a separator line.
    for (const TDirectionChoice &choice : FLists->Blocks().DirectionChoices(sensor)) {
        if (choice.Direction == TDirectionChoice::kSeparator) {
            pmTrends->addSeparator();
            continue;
        }
        QAction *item = pmTrends->addAction(choice.Caption);
        item->setCheckable(true);
        item->setChecked(choice.Checked);
        item->setEnabled(choice.Enabled);
        const int direction = choice.Direction;
        // The direction is captured by value. Choosing an item stores it on the sensor through
        // DirectionRole.
        connect(item, &QAction::triggered, this, [this, target, direction] {
            // A load in between rebuilt the list: the sensor is gone.
            if (target.isValid())
                FLists->Blocks().setData(target, direction, TBlocksModel::DirectionRole);
        });
    }
    // visualRect is in viewport coordinates, so the viewport maps the cell's bottom-left corner to
    // the screen, and the menu opens just under the cell.
    const QRect cell = vtBlocks->visualRect(sensor);
    pmTrends->popup(vtBlocks->viewport()->mapToGlobal(cell.bottomLeft()));
}

void TfmConfPLM::ShowAddMenu()
{
    // Each opening re-checks both items. A BOD can be added whenever the model allows it. A sensor
    // can be added only while the BOD sub-tab is shown and the model allows one under the current
    // row.
    const QModelIndex current = vtBlocks->currentIndex();
    mniAddBOD->setEnabled(FLists->Blocks().CanAddBOD());
    mniAddSensor->setEnabled(pgcSensors->currentIndex() == spBlocks
                             && FLists->Blocks().CanAddSensor(current));
    pmAddSens->popup(btnAdd->mapToGlobal(btnAdd->rect().bottomLeft()));
}

void TfmConfPLM::AddBOD()
{
    // The new BOD's name is edited at once, so its list must be in view.
    pgcSensors->setCurrentIndex(spBlocks);
    // The model returns the new BOD's name cell, or an invalid index when nothing was added.
    const QModelIndex name = FLists->Blocks().AddBOD();
    if (!name.isValid())
        return;
    vtBlocks->setCurrentIndex(name);
    // The tree expands by the column-0 index of a row, not by its name cell.
    vtBlocks->expand(name.siblingAtColumn(0));
    vtBlocks->scrollTo(name, QAbstractItemView::PositionAtCenter);
    vtBlocks->edit(name);
}

void TfmConfPLM::AddSensor()
{
    // The model adds the sensor under the current row. The new sensor's row is made current and
    // brought into view, but no editor is opened.
    const QModelIndex sensor = FLists->Blocks().AddSensor(vtBlocks->currentIndex());
    if (!sensor.isValid())
        return;
    vtBlocks->expand(sensor.parent());
    vtBlocks->setCurrentIndex(sensor);
    vtBlocks->scrollTo(sensor, QAbstractItemView::PositionAtCenter);
}

void TfmConfPLM::AddDirection()
{
    // The new direction's name cell is made current, centred and opened for editing at once, as a
    // new BOD's name is.
    const QModelIndex name = FLists->Trends().AddDirection();
    if (!name.isValid())
        return;
    vtTrends->setCurrentIndex(name);
    vtTrends->scrollTo(name, QAbstractItemView::PositionAtCenter);
    vtTrends->edit(name);
}

} // namespace vrs
