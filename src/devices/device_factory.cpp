/*
 * Makes default device models from the descriptor table. Unknown codes and types without documents
 * give nullptr. DeviceModelFactory calls `site` again for each model, so later site changes are
 * picked up.
 */
#include "devices/device_factory.h"

#include "devices/device_types.h"

namespace vrs {

std::unique_ptr<TDeviceModel> CreateDeviceModel(TDeviceType type, const TSiteDefaults &site)
{
    const TDeviceDescriptor *descriptor = FindDeviceType(type);
    if (!descriptor || !descriptor->HasDocuments())
        return nullptr;
    return descriptor->MakeModel(site);
}

ModelFactory DeviceModelFactory(TDeviceType type, std::function<TSiteDefaults()> site)
{
    return [type, site = std::move(site)] {
        return CreateDeviceModel(type, site ? site() : TSiteDefaults());
    };
}

} // namespace vrs
