#pragma once

#include "devices/plm/gui/blocks_model.h"
#include "devices/plm/gui/trends_model.h"

#include <QObject>

namespace vrs {

// The two lists of the detector-controller page over one sensors model,
// kept in step: a direction renamed or removed repaints the sensors that
// show it, a sensor taking or leaving a direction repaints the anchors.
class TSensorLists : public QObject {
    Q_OBJECT
public:
    explicit TSensorLists(TSensorsSettings &sensors, QObject *parent = nullptr);

    TTrendsModel &Trends() { return FTrends; }
    TBlocksModel &Blocks() { return FBlocks; }

    // What the changes of both lists run through (see
    // TBlocksModel::SetEditScope).
    void SetEditScope(const EditScope &scope)
    {
        FTrends.SetEditScope(scope);
        FBlocks.SetEditScope(scope);
    }

    // Both lists are rebuilt from the model around `swap`, which may replace
    // every object of the model (a load).  No index made before stays valid.
    template <typename Swap>
    auto Reload(Swap &&swap)
    {
        FTrends.BeginReload();
        FBlocks.BeginReload();
        struct TEnd {
            TSensorLists *lists;
            ~TEnd()
            {
                lists->FBlocks.EndReload();
                lists->FTrends.EndReload();
            }
        } end{this};
        return swap();
    }

private:
    TTrendsModel FTrends;
    TBlocksModel FBlocks;
};

} // namespace vrs
