/*
 * Owns the direction and BOD models over one sensors model and cross-wires their change signals,
 * so each list repaints when the other edits.
 */
#include "devices/plm/gui/sensor_lists.h"

namespace vrs {

TSensorLists::TSensorLists(TSensorsSettings &sensors, QObject *parent)
    : QObject(parent), FTrends(sensors), FBlocks(sensors)
{
    connect(&FTrends, &TTrendsModel::ContentChanged, &FBlocks, &TBlocksModel::RefreshAll);
    connect(&FBlocks, &TBlocksModel::ContentChanged, &FTrends, &TTrendsModel::RefreshAll);
}

} // namespace vrs
