#pragma once

#include "devices/ntrv/ntrv_device.h"

#include <QList>
#include <QString>

namespace vrs {

// One entry of the output menu that the port grid opens.  The window turns
// the entries into menu actions; keeping them as data lets the wiring text
// and the greyed outputs be worked out without a window.
struct TNtrvMenuItem {
    enum class ItemKind { None, Separator, Controller, Output };
    // The lamp picture of an output; none for the other kinds.
    enum PictureIndex { NoPicture = -1, RedLamp = 0, YellowLamp = 1, GreenLamp = 2 };

    ItemKind Kind = ItemKind::None;
    QString Caption;
    // "[Нет]" 0; a controller its number (1 …); an output its running number
    // over all controllers (1 … 32 × controllers), that is its channel + 1.
    int Tag = 0;
    int Picture = NoPicture;
    // The output starts a new column of its controller's sub-menu.
    bool ColumnBreak = false;
    QList<TNtrvMenuItem> Outputs;   // of a controller
};

// "[Нет]", a separator, then one item per controller with its 32 outputs.
class TNtrvOutputMenu {
public:
    TNtrvOutputMenu() = default;
    explicit TNtrvOutputMenu(const TNtrvDevice &device) { Rebuild(device); }

    // Called whenever the controller count or the port count changes.
    void Rebuild(const TNtrvDevice &device);

    const QList<TNtrvMenuItem> &Items() const { return FItems; }
    // The output with the tag, or nothing.
    const TNtrvMenuItem *FindOutput(int tag, int *controller = nullptr) const;

    // The grid text of a port wired to channel c: the output's caption, with
    // "(k) " before it from two controllers on; empty when the menu has no
    // such output (also for an unwired port).
    QString WiringText(int c) const;

    // An output may be chosen for a port unless some port already watches it.
    static bool OutputFree(const TNtrvDevice &device, int tag)
    {
        return device.PortOfChannel(tag - 1) < 0;
    }

    static QString NoneCaption();   // "[Нет]"

private:
    QList<TNtrvMenuItem> FItems;
    int FControllerCount = 0;
};

} // namespace vrs
