/*
 * Builds the demo device's stored set: for each device type with documents, the member under its
 * root key from a default model's JSON, printed compact.
 */
#include "app/demo_config.h"

#include "config/json.h"
#include "devices/device_types.h"

namespace vrs {

QByteArray DemoConfigurationSet()
{
    TJsonValue set = TJsonValue::object();
    for (const TDeviceDescriptor &type : DeviceTypes()) {
        if (!type.HasDocuments())
            continue;
        const TJsonValue root = type.MakeModel(TSiteDefaults())->BuildJSON();
        if (const TJsonValue *member = root.find(type.RootKey))
            set.add(type.RootKey, *member);
    }
    return PrintCompact(set);
}

} // namespace vrs
