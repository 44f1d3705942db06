#pragma once

// Drives an NTRV window through its port grid and output menu, as a user
// would; shared by the tests and the screenshot program.
#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_window.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>

// Chooses output `tag` ("[Нет]" for 0) for a port (0-based) from the output
// menu.  False when the menu offers no such output or greys it out.
inline bool WirePort(vrs::TfmConfNTRV *doc, int port, int tag)
{
    doc->OpenOutputMenu(port);
    vrs::TNtrvOutputPopup *menu = doc->OutputMenu();
    QAction *action = tag == 0 ? menu->NoneAction() : menu->OutputAction(tag);
    const bool offered = action && action->isEnabled();
    if (offered)
        action->trigger();
    menu->hide();
    return offered;
}

// What the grid shows as a port's output.
inline QString PortText(vrs::TfmConfNTRV *doc, int port)
{
    auto *grid = doc->findChild<QTableView *>(QStringLiteral("sgPorts"));
    return grid->model()->index(port, 1).data().toString();
}
