/*
 * Builds the descriptor the program uses to list, name and create PLM-3 configurations, whose new
 * models start from the site's registration servers.
 */
#include "devices/plm/plm_type.h"

#include "devices/plm/plm_config.h"

namespace vrs {

TDeviceDescriptor PlmDeviceType()
{
    TDeviceDescriptor type;
    type.Code = dtPLM;
    type.Id = QStringLiteral("PLM");
    type.Title = QStringLiteral("ПЛМ-3");
    type.NewEntry = QStringLiteral("&ПЛМ-3");
    type.NewHint = QStringLiteral("Новая конфигурация ПЛМ-3");
    type.DeviceMenu = QStringLiteral("&ПЛМ-3");
    // Taken from a default-built TPLMConfig rather than repeated here.
    type.RootKey = TPLMConfig().RootKey();
    type.MakeModel = [](const TSiteDefaults &site) {
        return std::make_unique<TPLMConfig>(site.RegServers);
    };
    return type;
}

} // namespace vrs
