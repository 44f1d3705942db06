#pragma once

#include "devices/device_model.h"
#include "devices/plm/reg_server.h"

#include <memory>

namespace vrs {

// What one site gives every new document (kept in the application
// settings): the registration servers a PLM configuration starts with,
// restores with "Default" and keeps when a loaded file has none.
struct TSiteDefaults {
    TRegServerList RegServers = BuiltInRegServers();
};

// A new default document of a type that has files (PLM, NTRV, ZMT), with the
// site's defaults; nothing for the others.
std::unique_ptr<DeviceModel> CreateDeviceModel(DeviceType type, const TSiteDefaults &site);

// Makes models of the type with the site's defaults as `site` gives them
// when each model is made.
ModelFactory DeviceModelFactory(DeviceType type, std::function<TSiteDefaults()> site);

} // namespace vrs
