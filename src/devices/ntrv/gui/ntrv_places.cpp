// Where the NTRV window shows each value the configuration check names, and
// what the check looks at.
#include "devices/ntrv/gui/ntrv_window.h"

#include "devices/ntrv/gui/ntrv_page_control.h"
#include "ui/show_place.h"

#include <QCheckBox>

namespace vrs {

namespace {

const std::vector<TPlaceEntry> kPlaces = {
    // The wiring table lists wired ports only; its entry's port is the row.
    {"ntrv.table[].block", "sgPorts", 1},
    {"ntrv.table[].k_out", "sgPorts", 1},
    {"ntrv.eth.mac", "edMAC"},
    {"ntrv.eth.ip", "edIP"},
    {"ntrv.eth.gate", "edGate"},
    {"ntrv.eth.mask", "edMask"},
    {"ntrv.server.port", "sePort"},
};

} // namespace

std::optional<TJsonValue> TfmConfNTRV::CheckedContent() const
{
    std::optional<TJsonValue> root = Content();
    // The file keeps the Ethernet and server settings with their switches
    // off; what is switched off is not the device's business.
    if (TJsonValue *ntrv = root ? root->find(QStringLiteral("ntrv")) : nullptr) {
        if (!cbEthernet->isChecked())
            ntrv->remove(QStringLiteral("eth"));
        if (!cbServer->isChecked())
            ntrv->remove(QStringLiteral("server"));
    }
    return root;
}

bool TfmConfNTRV::ShowPlace(const TFinding &finding)
{
    QList<int> rows;
    const TPlaceEntry *entry = FindPlace(kPlaces, finding, &rows);
    if (!entry)
        return false;
    if (!rows.isEmpty()) {
        // From the entry of the wiring table to its port's row.
        const std::optional<TJsonValue> root = Content();
        const TJsonValue *table = root ? root->find(QStringLiteral("ntrv")) : nullptr;
        table = table ? table->find(QStringLiteral("table")) : nullptr;
        if (!table || !table->isArray() || size_t(rows.first()) >= table->size())
            return false;
        const TJsonValue *port = table->items()[size_t(rows.first())].find(QStringLiteral("d_out"));
        if (!port || !port->isNumber())
            return false;
        rows = {int(port->number()) - 1};
    }
    // The window's pages are no tab widget: the page is shown here.
    QWidget *control = findChild<QWidget *>(QLatin1String(entry->Control));
    for (int page = 0; control && page < pgcConf->PageCount(); ++page)
        if (pgcConf->Page(page)->isAncestorOf(control))
            pgcConf->ShowPage(page);
    return FocusPlace(*this, QLatin1String(entry->Control), rows, entry->Column);
}

} // namespace vrs
