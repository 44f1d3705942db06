// Where the PLM window shows each value the configuration check names.
#include "devices/plm/gui/plm_window.h"

#include "ui/identifier_table.h"
#include "ui/show_place.h"

namespace vrs {

namespace {

// Identifier findings point at the Dec column of vtIDs. The pair after it is {group, row}: group 0
// is "Собственный ID" and group 1 is "ID приложения".
constexpr int kDec = TIdentifierTableModel::colDec;

// Maps each configuration-check path to the object name of the control that shows it. An entry may
// also give a column, a row path and an extra key; "[]" stands for any element of a list. Each
// server.url path appears twice: the port entry carries the key "plm.server.fixed-port" and the IP
// entry has no key.
const std::vector<TPlaceEntry> kPlaces = {
    {"asudd.eth.en", "cbUsesEthernet"},
    {"asudd.gprs.en", "cbUsesGPRS"},
    {"asudd.eth.prior", "rbMainEthernet"},
    {"asudd.gprs.prior", "rbMainGPRS"},
    // The identifier tree: "Собственный ID" (ПЛМ, СО, КД), "ID приложения" (СО, КД).
    {"asudd.id", "vtIDs", kDec, {0, 0}},
    {"asudd.so[].id", "vtIDs", kDec, {0, 1}},
    {"asudd.det.id", "vtIDs", kDec, {0, 2}},
    {"asudd.utcs_id", "vtIDs", kDec, {1, 0}},
    {"asudd.det.app_id", "vtIDs", kDec, {1, 1}},
    {"asudd.gprs.pin", "edPIN"},
    {"asudd.gprs.apn", "edAPN"},
    {"asudd.gprs.server.url", "edRegPort", 0, {}, "plm.server.fixed-port"},
    {"asudd.gprs.server.url", "edRegIP"},
    {"asudd.gprs.regs", "frmRegGPRS"},
    {"asudd.gprs.regs[].ip", "frmRegGPRS", 0},
    {"asudd.gprs.regs[].port", "frmRegGPRS", 1},
    {"asudd.det.bods", "vtBlocks"},
    {"asudd.det.bods[].num", "vtBlocks", 0},
    {"asudd.det.bods[].lanes[].num", "vtBlocks", 0},
    {"asudd.det.bods[].lanes[].dir", "vtBlocks", 1},
    {"asudd.det.dirs[].name", "vtTrends", 1},
    {"asudd.eth.mac", "edMAC"},
    {"asudd.eth.ip", "edSelfIP"},
    {"asudd.eth.gate", "edGateIP"},
    {"asudd.eth.mask", "edMask"},
    {"asudd.eth.server.url", "edServerPort", 0, {}, "plm.server.fixed-port"},
    {"asudd.eth.server.url", "edServerIP"},
    {"asudd.eth.regs", "frmRegEthernet"},
    {"asudd.eth.regs[].ip", "frmRegEthernet", 0},
    {"asudd.eth.regs[].port", "frmRegEthernet", 1},
};

} // namespace

bool TfmConfPLM::ShowPlace(const TFinding &finding)
{
    // Passes this window, kPlaces and the finding to ShowPlaceFrom and returns whatever it
    // returns.
    return ShowPlaceFrom(*this, kPlaces, finding);
}

} // namespace vrs
