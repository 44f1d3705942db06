#pragma once

#include "devices/device_model.h"
#include "devices/ntrv/ntrv_device.h"

namespace vrs {

// An NTRV configuration document ("ntrv"): the device the window edits.
class TNtrvModel : public TValueModel<TNtrvModel> {
public:
    static constexpr int kDefaultPortCount = 8;

    // A new document: a fresh device with 8 ports in use.
    TNtrvModel();

    TDeviceType DeviceType() const override { return dtNTRV; }
    QString RootKey() const override;
    TJsonValue BuildJSON() const override;
    bool LoadJSON(const TJsonValue &root, QString *message) override;

    void Reset();

    TNtrvDevice &Device() { return FDevice; }
    const TNtrvDevice &Device() const { return FDevice; }

private:
    TNtrvDevice FDevice;
};

} // namespace vrs
