#pragma once

#include "devices/device_model.h"
#include "devices/plm/plm_values.h"
#include "devices/plm/sensors.h"

class QRandomGenerator;

namespace vrs {

// A PLM-3 configuration: the "asudd" document.  The window binds its
// controls to the value groups and to the sensors model; loading replaces
// them all or nothing.
//
// The site's registration servers are given where a configuration is made:
// a new one starts with them in both channels, "Default" restores them, and
// a loaded document that has no "regs" keeps them.
class TPLMConfig : public TValueModel<TPLMConfig> {
public:
    // A new configuration with a random MAC address and the built-in
    // registration servers.
    TPLMConfig();
    explicit TPLMConfig(const TRegServerList &siteRegServers);
    TPLMConfig(const TRegServerList &siteRegServers, QRandomGenerator &generator);
    ~TPLMConfig() override;
    // Copies every value, the sensors model's objects included; the copy's
    // sensors model keeps its own change handler.
    TPLMConfig(const TPLMConfig &other);
    TPLMConfig &operator=(const TPLMConfig &other);

    TDeviceType DeviceType() const override { return dtPLM; }
    QString RootKey() const override;
    TJsonValue BuildJSON() const override;
    // On failure nothing changes and *message says why, naming the key and
    // value that stopped the load.  A successful load sends no change notice
    // through the sensors model.
    bool LoadJSON(const TJsonValue &root, QString *message) override;

    const TPLMValues &Values() const { return FValues; }
    const TRegServerList &SiteRegServers() const { return FSiteRegServers; }

    TGeneralSettings &General() { return FValues.General; }
    const TGeneralSettings &General() const { return FValues.General; }
    TIdentifiers &Identifiers() { return FValues.Ids; }
    const TIdentifiers &Identifiers() const { return FValues.Ids; }
    TPriorityProtocol &Priority() { return FValues.Priority; }
    const TPriorityProtocol &Priority() const { return FValues.Priority; }
    TGprsSettings &Gprs() { return FValues.Gprs; }
    const TGprsSettings &Gprs() const { return FValues.Gprs; }
    TEthernetSettings &Ethernet() { return FValues.Ethernet; }
    const TEthernetSettings &Ethernet() const { return FValues.Ethernet; }
    TSOSettings &SO() { return FValues.SO; }
    const TSOSettings &SO() const { return FValues.SO; }
    TDetectorSettings &Detector() { return FValues.Detector; }
    const TDetectorSettings &Detector() const { return FValues.Detector; }
    // The same object for the configuration's whole life, so a handler bound
    // to its OnChange stays bound across loads.
    TSensorsSettings &Sensors() { return FSensors; }
    const TSensorsSettings &Sensors() const { return FSensors; }

private:
    TRegServerList FSiteRegServers;
    TPLMValues FValues;
    TSensorsSettings FSensors;
};

} // namespace vrs
