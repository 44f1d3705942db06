#include "app/demo_config.h"

#include "config/json.h"
#include "devices/device_factory.h"

namespace vrs {

QByteArray DemoConfigurationSet()
{
    JsonValue set = JsonValue::object();
    for (DeviceType type : {dtPLM, dtNTRV, dtZMT}) {
        const std::unique_ptr<DeviceModel> model = CreateDeviceModel(type, TSiteDefaults());
        const JsonValue root = model->BuildJSON();
        set.add(model->rootKey(), *root.find(model->rootKey()));
    }
    return PrintCompact(set);
}

} // namespace vrs
