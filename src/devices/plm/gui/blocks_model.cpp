/*
 * Presents the BODs and sensors of a TSensorsSettings as a two-level Qt item model, with BODs as
 * top rows and their sensors as children. A top-level index carries a null internal pointer, while
 * a sensor index carries its parent TBOD; every lookup tells the two kinds apart this way. Public
 * edits run their …Now counterparts through RunEdit, and these emit the insert, remove and layout
 * signals around each change to FSensors. After renumbering or adding, they re-sort by number and
 * move persistent indexes so they stay on the same objects. Duplicate numbers and missing
 * directions are flagged through foreground colours.
 */
#include "devices/plm/gui/blocks_model.h"

#include "devices/plm/gui/sensor_list_look.h"

#include <algorithm>
#include <vector>

namespace vrs {

namespace {

// BOD numbers run 0…kMaxBODs-1 and distances ±1000 m. SetDataNow clamps to these ranges, and
// MinimumRole and MaximumRole report them to editors.
constexpr int kMinBODNumber = 0;
constexpr int kMaxBODNumber = kMaxBODs - 1;
constexpr int kMinDistance = -1000;
constexpr int kMaxDistance = 1000;

QString DistanceText(int metres)
{
    return QStringLiteral("%1 м").arg(metres);
}

} // namespace

TBlocksModel::TBlocksModel(TSensorsSettings &sensors, QObject *parent)
    : QAbstractItemModel(parent), FSensors(sensors)
{
}

QModelIndex TBlocksModel::index(int row, int column, const QModelIndex &parent) const
{
    // Top-level rows must be below BODCount. Children exist only under a BOD index, and only up to
    // its sensor count.
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < FSensors.BODCount() ? createIndex(row, column, nullptr) : QModelIndex();
    if (!IsBOD(parent))
        return {};
    TBOD *bod = BODAt(parent);
    // A sensor index remembers its BOD as the internal pointer, which parent() and SensorAt rely
    // on.
    return row < bod->SensorCount() ? createIndex(row, column, bod) : QModelIndex();
}

QModelIndex TBlocksModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !child.internalPointer())
        return {};
    // A sensor's parent is its BOD's row in column colNumber; a top-level index has no parent.
    return IndexOf(static_cast<const TBOD *>(child.internalPointer()), colNumber);
}

int TBlocksModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return FSensors.BODCount();
    // Only column 0 of a BOD has children; sensor indexes fail IsBOD and so report none.
    if (parent.column() != 0 || !IsBOD(parent))
        return 0;
    return BODAt(parent)->SensorCount();
}

int TBlocksModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

bool TBlocksModel::IsBOD(const QModelIndex &index) const
{
    // The row check matters because an index can outlive a BOD that has since been removed.
    return index.isValid() && index.model() == this && !index.internalPointer()
           && index.row() < FSensors.BODCount();
}

bool TBlocksModel::IsSensor(const QModelIndex &index) const
{
    return SensorAt(index) != nullptr;
}

TBOD *TBlocksModel::BODAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (index.internalPointer())
        return static_cast<TBOD *>(index.internalPointer());
    // For a sensor index this returns the parent BOD, not a BOD of its own, so callers that must
    // tell the kinds apart check IsBOD first, as ObjectAt does.
    return FSensors.BOD(index.row());
}

TSensor *TBlocksModel::SensorAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || !index.internalPointer())
        return nullptr;
    return static_cast<TBOD *>(index.internalPointer())->Sensor(index.row());
}

const TSettingsObject *TBlocksModel::ObjectAt(const QModelIndex &index) const
{
    if (TSensor *sensor = SensorAt(index))
        return sensor;
    return IsBOD(index) ? BODAt(index) : nullptr;
}

QModelIndex TBlocksModel::IndexOf(const TBOD *bod, int column) const
{
    // Gives an invalid index when the BOD is no longer in FSensors.
    const int row = FSensors.IndexOfBOD(bod);
    return row < 0 ? QModelIndex() : createIndex(row, column, nullptr);
}

QModelIndex TBlocksModel::IndexOf(const TSensor *sensor, int column) const
{
    // Searches every BOD in turn until one holds the sensor.
    for (int i = 0; i < FSensors.BODCount(); ++i) {
        TBOD *bod = FSensors.BOD(i);
        const int row = bod->IndexOfSensor(sensor);
        if (row >= 0)
            return createIndex(row, column, bod);
    }
    return {};
}

QModelIndex TBlocksModel::IndexOfObject(const TSettingsObject *object, int column) const
{
    // The dynamic type picks the lookup; null or any other object yields an invalid index.
    if (auto *bod = dynamic_cast<const TBOD *>(object))
        return IndexOf(bod, column);
    if (auto *sensor = dynamic_cast<const TSensor *>(object))
        return IndexOf(sensor, column);
    return {};
}

QVariant TBlocksModel::data(const QModelIndex &index, int role) const
{
    if (const TSensor *sensor = SensorAt(index)) {
        const TBOD *bod = BODAt(index);
        const TSensorTrend *direction = sensor->Direction();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (index.column() == colNumber)
                return sensor->Number() + 1;
            if (index.column() == colName && role == Qt::DisplayRole)
                return direction ? QStringLiteral("%1 [%2]")
                                       .arg(direction->Name())
                                       .arg(FSensors.IndexOfDirection(direction) + 1)
                                 : sensorlook::MissingText();
            return {};
        case Qt::ForegroundRole:
            if (index.column() == colNumber)
                return bod->IsSensorNumberUnique(sensor) ? sensorlook::NameBlue()
                                                         : sensorlook::DuplicateRed();
            if (index.column() == colName)
                return direction ? sensorlook::NameBlue() : sensorlook::MissingGrey();
            return {};
        case Qt::BackgroundRole:
            return sensorlook::SensorRowFill();
        case MinimumRole:
            return index.column() == colNumber ? QVariant(1) : QVariant();
        case MaximumRole:
            return index.column() == colNumber ? QVariant(kMaxSensorsPerBOD) : QVariant();
        case DirectionRole:
            // This is the value SetDataNow takes back through DirectionRole to choose the
            // direction.
            return FSensors.IndexOfDirection(direction);
        default:
            return {};
        }
    }
    const TBOD *bod = IsBOD(index) ? BODAt(index) : nullptr;
    if (!bod)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case colNumber: return bod->Number();
        case colName:
            if (role == Qt::DisplayRole && bod->Name().isEmpty())
                return sensorlook::MissingText();
            return bod->Name();
        case colDistance:
            // The display role gets "N м", while the edit role gets the plain integer for the
            // editor.
            return role == Qt::DisplayRole ? QVariant(DistanceText(bod->Distance()))
                                           : QVariant(int(bod->Distance()));
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == colNumber && !FSensors.IsBODNumberUnique(bod))
            return sensorlook::DuplicateRed();
        if (index.column() == colName && bod->Name().isEmpty())
            return sensorlook::MissingGrey();
        return sensorlook::NameBlue();
    case Qt::BackgroundRole:
        return sensorlook::TopRowFill();
    case Qt::ToolTipRole:
        if (index.column() == colDistance)
            return QStringLiteral("Значение не сохраняется в конфигурации.");
        return {};
    case MinimumRole:
        if (index.column() == colNumber)
            return kMinBODNumber;
        return index.column() == colDistance ? QVariant(kMinDistance) : QVariant();
    case MaximumRole:
        if (index.column() == colNumber)
            return kMaxBODNumber;
        return index.column() == colDistance ? QVariant(kMaxDistance) : QVariant();
    default:
        return {};
    }
}

QVariant TBlocksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::ToolTipRole && section == colDistance)
        return QStringLiteral("Удаленность БОД от перекрестка, м.\n"
                              "Значение не сохраняется в конфигурации.");
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colNumber: return QStringLiteral("Идентификатор");
    case colName: return QStringLiteral("Название / Направление");
    case colDistance: return QStringLiteral("Удаленность от перекрестка");
    default: return {};
    }
}

Qt::ItemFlags TBlocksModel::flags(const QModelIndex &index) const
{
    if (IsSensor(index)) {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        // A sensor's name column is not editable through the view; its direction changes only
        // through setData with DirectionRole.
        if (index.column() == colNumber)
            f |= Qt::ItemIsEditable;
        return f;
    }
    if (IsBOD(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::NoItemFlags;
}

bool TBlocksModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // All four public edits run their …Now counterpart through RunEdit with the shared FEdit.
    return RunEdit(FEdit, [&] { return SetDataNow(index, value, role); });
}

QModelIndex TBlocksModel::AddBOD()
{
    return RunEdit(FEdit, [&] { return AddBODNow(); });
}

QModelIndex TBlocksModel::AddSensor(const QModelIndex &current)
{
    return RunEdit(FEdit, [&] { return AddSensorNow(current); });
}

QModelIndex TBlocksModel::Remove(const QModelIndex &current)
{
    return RunEdit(FEdit, [&] { return RemoveNow(current); });
}

bool TBlocksModel::SetDataNow(const QModelIndex &index, const QVariant &value, int role)
{
    if (TSensor *sensor = SensorAt(index)) {
        TBOD *bod = BODAt(index);
        if (index.column() == colNumber && role == Qt::EditRole) {
            // The value is clamped to 1…kMaxSensorsPerBOD and then made 0-based: entering 0 stores
            // 0, and entering too large a number stores kMaxSensorsPerBOD-1.
            sensor->SetNumber(std::clamp(value.toInt(), 1, kMaxSensorsPerBOD) - 1);
            // A new number can move the sensor, and can change the duplicate colouring of any
            // sibling, so every child row is refreshed.
            Reorder([bod] { bod->SortSensorsByNumber(); });
            RefreshChildren(IndexOf(bod));
            return true;
        }
        if (index.column() == colName && role == DirectionRole) {
            sensor->SetDirection(FSensors.Direction(value.toInt()));
            emit dataChanged(index, index);
            // Within this method, only a direction change emits ContentChanged.
            emit ContentChanged();
            return true;
        }
        return false;
    }
    TBOD *bod = IsBOD(index) ? BODAt(index) : nullptr;
    if (!bod || role != Qt::EditRole)
        return false;
    switch (index.column()) {
    case colNumber:
        bod->SetNumber(std::clamp(value.toInt(), kMinBODNumber, kMaxBODNumber));
        // Renumbering a BOD re-sorts the whole BOD list.
        Reorder([this] { FSensors.SortBODsByNumber(); });
        // Another BOD may have stopped (or started) sharing the number.
        RefreshAll();
        return true;
    case colName:
        bod->SetName(value.toString());
        break;
    case colDistance:
        bod->SetDistance(qint16(std::clamp(value.toInt(), kMinDistance, kMaxDistance)));
        break;
    }
    // Name and distance edits affect only their own cell.
    emit dataChanged(index, index);
    return true;
}

// Records the object behind each persistent index before sorting, then points each index at that
// object's new row in the same column. Views thus keep their selection on the same BOD or sensor;
// an index with no object becomes invalid.
void TBlocksModel::Reorder(const std::function<void()> &sort)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<const TSettingsObject *> objects;
    objects.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        objects.push_back(ObjectAt(i));
    sort();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after << IndexOfObject(objects[size_t(i)], before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

bool TBlocksModel::CanAddSensor(const QModelIndex &current) const
{
    const TBOD *bod = BODAt(current);
    return bod && bod->CanAddSensor();
}

bool TBlocksModel::CanRemove(const QModelIndex &current) const
{
    if (IsBOD(current))
        return true;
    // A sensor can be removed only when its BOD allows it; any BOD can be removed.
    return IsSensor(current) && BODAt(current)->CanRemoveSensor();
}

QModelIndex TBlocksModel::AddBODNow()
{
    if (!CanAddBOD())
        return {};
    // The BOD is appended at the end and then gets its first sensor in a second insertion.
    // index(row, 0) is valid only after the first endInsertRows. Only then is the list sorted.
    const int row = FSensors.BODCount();
    beginInsertRows(QModelIndex(), row, row);
    TBOD *bod = FSensors.AddBOD();
    endInsertRows();
    // A BOD shown in the list always has a sensor.
    beginInsertRows(index(row, 0), 0, 0);
    bod->AddSensor();
    endInsertRows();
    Reorder([this] { FSensors.SortBODsByNumber(); });
    RefreshAll();
    // The returned index is looked up after the sort, so it follows the BOD to its new row.
    return IndexOf(bod, colName);
}

QModelIndex TBlocksModel::AddSensorNow(const QModelIndex &current)
{
    if (!CanAddSensor(current))
        return {};
    TBOD *bod = BODAt(current);
    const QModelIndex parent = IndexOf(bod);
    // The sensor is appended last and then sorted into place; the returned index follows it.
    const int row = bod->SensorCount();
    beginInsertRows(parent, row, row);
    TSensor *sensor = bod->AddSensor();
    endInsertRows();
    Reorder([bod] { bod->SortSensorsByNumber(); });
    RefreshChildren(parent);
    return IndexOf(sensor, colNumber);
}

QModelIndex TBlocksModel::RemoveNow(const QModelIndex &current)
{
    if (!CanRemove(current))
        return {};
    const QModelIndex parent = current.parent();
    const int row = current.row();
    const int column = current.column();
    const TSettingsObject *next = nullptr;
    // The next current item is the row below, else the row above, else the parent. It is kept as
    // an object because rows shift after removal. Removing the only BOD leaves no next object, and
    // the result is an invalid index.
    if (row + 1 < rowCount(parent))
        next = ObjectAt(index(row + 1, column, parent));
    else if (row > 0)
        next = ObjectAt(index(row - 1, column, parent));
    else
        next = ObjectAt(parent);

    // For a sensor index this is the parent BOD; for a BOD index it is the BOD being removed.
    TBOD *bod = BODAt(current);
    beginRemoveRows(parent, row, row);
    if (TSensor *sensor = SensorAt(current))
        bod->RemoveSensor(sensor);
    else
        FSensors.RemoveBOD(bod);
    endRemoveRows();
    // Duplicates may have gone; the removed sensors may have held directions.
    RefreshAll();
    emit ContentChanged();
    return IndexOfObject(next, column);
}

QList<TDirectionChoice> TBlocksModel::DirectionChoices(const QModelIndex &index) const
{
    const TSensor *sensor = SensorAt(index);
    if (!sensor)
        return {};
    const TSensorTrend *current = sensor->Direction();
    QList<TDirectionChoice> choices;
    // The list is built in order: the "missing" entry first, then a separator, then one entry for
    // each direction with its 1-based number. The entry matching the current direction has its two
    // flags set opposite to all the others.
    choices.append({sensorlook::MissingText(), TDirectionChoice::kNone, current != nullptr,
                    current == nullptr});
    choices.append({QStringLiteral("-"), TDirectionChoice::kSeparator, true, false});
    for (int i = 0; i < FSensors.DirectionCount(); ++i) {
        const TSensorTrend *direction = FSensors.Direction(i);
        const bool chosen = direction == current;
        choices.append({QStringLiteral("%1 [#%2]").arg(direction->Name()).arg(i + 1), i, !chosen,
                        chosen});
    }
    return choices;
}

void TBlocksModel::RefreshChildren(const QModelIndex &parent)
{
    const int rows = rowCount(parent);
    // One signal covers every row and column under the parent; nothing is emitted when there are
    // no rows.
    if (rows > 0)
        emit dataChanged(index(0, 0, parent), index(rows - 1, ColumnCount - 1, parent));
}

void TBlocksModel::RefreshAll()
{
    // The top-level rows are refreshed first, then each BOD's sensors.
    RefreshChildren(QModelIndex());
    for (int i = 0; i < FSensors.BODCount(); ++i)
        RefreshChildren(index(i, 0));
}

} // namespace vrs
