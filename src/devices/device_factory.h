#pragma once

#include "devices/device_model.h"
#include "site/site_defaults.h"

#include <memory>

namespace vrs {

// A new default document of a type that has documents (PLM, NTRV, ZMT and
// whatever type is registered), made by its descriptor with the site's
// defaults; nothing for the others.
std::unique_ptr<TDeviceModel> CreateDeviceModel(TDeviceType type, const TSiteDefaults &site);

// Makes models of the type with the site's defaults as `site` gives them
// when each model is made.
ModelFactory DeviceModelFactory(TDeviceType type, std::function<TSiteDefaults()> site);

} // namespace vrs
