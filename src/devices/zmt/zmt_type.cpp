/*
 * Describes the ZMT device to the program: its code, titles, menu texts, root key and a factory
 * that makes a new TZmtModel whatever site defaults it is given.
 */
#include "devices/zmt/zmt_type.h"

#include "devices/zmt/zmt_model.h"

namespace vrs {

TDeviceDescriptor ZmtDeviceType()
{
    TDeviceDescriptor type;
    type.Code = dtZMT;
    type.Id = QStringLiteral("ZMT");
    type.Title = QStringLiteral("ЗМТ");
    type.NewEntry = QStringLiteral("&ЗМТ");
    type.NewHint = QStringLiteral("Новая конфигурация");
    type.DeviceMenu = QStringLiteral("&ЗМТ");
    // The key is asked of a model, so that the descriptor and the model's JSON use one key.
    type.RootKey = TZmtModel().RootKey();
    type.MakeModel = [](const TSiteDefaults &) { return std::make_unique<TZmtModel>(); };
    return type;
}

} // namespace vrs
