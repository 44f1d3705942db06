// Where the ZMT window shows each value the configuration check names.
#include "devices/zmt/gui/zmt_window.h"

#include "ui/show_place.h"

namespace vrs {

namespace {

// The identifier tree has a group for each identifier, own ID first.
const std::vector<TPlaceEntry> kPlaces = {
    {"whmeter.id", "vtIDs", TIdentifierTableModel::colDec, {0, 0}},
    {"whmeter.app_id", "vtIDs", TIdentifierTableModel::colDec, {1, 0}},
    {"whmeter.psw", "edPassword"},
};

} // namespace

bool TfmConfZMT::ShowPlace(const TFinding &finding)
{
    return ShowPlaceFrom(*this, kPlaces, finding);
}

} // namespace vrs
