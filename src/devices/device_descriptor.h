#pragma once

#include "config/device_type.h"
#include "devices/device_model.h"
#include "site/site_defaults.h"

#include <QString>

#include <functional>
#include <memory>

namespace vrs {

// Everything the program knows of one device type apart from its window:
// each type describes itself once, and the main window's menus, the
// recognition of files, the programmer's messages, vrs5ctl and the demo
// device read the description.  A type's window library adds its window
// (TDocumentType).
struct TDeviceDescriptor {
    using ModelMaker = std::function<std::unique_ptr<TDeviceModel>(const TSiteDefaults &site)>;

    // The device type code: the tag of the type's actions and what the
    // programmer is told.
    TDeviceType Code = dtNone;
    // A short Latin name ("PLM"): the type's actions and menus are named
    // after it ("actNewPLM", "actDevConfPLMWrite", "mniDevPLM"), and in lower
    // case it is the type on vrs5ctl's command line ("plm").
    QString Id;
    // The names the user reads: the type in messages ("ПЛМ-3"), its entry in
    // the new-document menu with the entry's hint ("&ПЛМ-3", "Новая
    // конфигурация ПЛМ-3"), and its submenu of "Устройство" ("&ПЛМ-3").
    QString Title;
    QString NewEntry;
    QString NewHint;
    QString DeviceMenu;
    // The root key of its files, which is also its member of a device's
    // configuration set ("asudd").  Empty for a type whose configurations
    // are neither kept in files nor read from devices (VRS): its entries
    // are there and disabled.
    QString RootKey;
    // A new default model with the site's defaults; none for a type without
    // documents.
    ModelMaker MakeModel;

    bool HasFiles() const { return !RootKey.isEmpty(); }
    bool HasDocuments() const { return HasFiles() && MakeModel != nullptr; }
};

} // namespace vrs
