#include "app/demo_config.h"

#include "config/json.h"
#include "devices/device_types.h"

namespace vrs {

QByteArray DemoConfigurationSet()
{
    JsonValue set = JsonValue::object();
    for (const TDeviceDescriptor &type : DeviceTypes()) {
        if (!type.HasDocuments())
            continue;
        const JsonValue root = type.MakeModel(TSiteDefaults())->BuildJSON();
        if (const JsonValue *member = root.find(type.RootKey))
            set.add(type.RootKey, *member);
    }
    return PrintCompact(set);
}

} // namespace vrs
