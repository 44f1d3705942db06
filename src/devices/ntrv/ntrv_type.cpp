/*
 * Builds the descriptor of the NTRV-3 device type: its code, id and titles, the JSON root key read
 * from a temporary TNtrvModel, and a factory that makes fresh models and ignores the site
 * defaults.
 */
#include "devices/ntrv/ntrv_type.h"

#include "devices/ntrv/ntrv_model.h"

namespace vrs {

TDeviceDescriptor NtrvDeviceType()
{
    TDeviceDescriptor type;
    type.Code = dtNTRV;
    type.Id = QStringLiteral("NTRV");
    type.Title = QStringLiteral("НТРВ-3");
    type.NewEntry = QStringLiteral("&НТРВ-3");
    type.DeviceMenu = QStringLiteral("&НТРВ-3");
    type.RootKey = TNtrvModel().RootKey();
    type.MakeModel = [](const TSiteDefaults &) { return std::make_unique<TNtrvModel>(); };
    return type;
}

} // namespace vrs
