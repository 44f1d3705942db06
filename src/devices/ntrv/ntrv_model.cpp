#include "ntrv_model.h"

#include "devices/ntrv/ntrv_schema.h"
#include "devices/json_read.h"

namespace vrs {

namespace {

const QString kRootKey = QStringLiteral("ntrv");

} // namespace

TNtrvModel::TNtrvModel()
{
    Reset();
}

QString TNtrvModel::RootKey() const
{
    return kRootKey;
}

void TNtrvModel::Reset()
{
    FDevice = TNtrvDevice();
    FDevice.SetPortCount(kDefaultPortCount);
}

TJsonValue TNtrvModel::BuildJSON() const
{
    TJsonValue root = TJsonValue::object();
    root.add(kRootKey, BuildNtrvObject(FDevice));
    return root;
}

bool TNtrvModel::LoadJSON(const TJsonValue &root, QString *message)
{
    if (!root.find(kRootKey)) {
        if (message)
            *message = QStringLiteral("Некорректная конфигурация");
        return false;
    }
    // Members the file leaves out keep the document's values, so the copy
    // starts from the current device; it replaces it only when all is read.
    TNtrvDevice next = FDevice;
    try {
        LoadNtrvObject(*ReadObject(root, kRootKey), next);
    } catch (const ELoadError &failure) {
        if (message)
            *message = failure.Message();
        return false;
    }
    FDevice = next;
    return true;
}

} // namespace vrs
