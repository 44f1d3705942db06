/*
 * Holds one PLM configuration, made of value groups plus a sensors model, written under the
 * "asudd" key through plmdoc. The constructors seed both channels' registration servers from the
 * site list and draw a random MAC. Copying fills this object's own FSensors through CopyFrom
 * instead of replacing it. Loading reads into copies and commits them only when the whole read
 * succeeds.
 */
#include "devices/plm/plm_config.h"

#include "devices/plm/plm_document.h"
#include "devices/plm/plm_fields.h"
#include "devices/plm/random_mac.h"

#include <QRandomGenerator>

namespace vrs {

namespace {

const QString kRootKey = QStringLiteral("asudd");
const QString kBadConfig = QStringLiteral("Некорректная конфигурация");

} // namespace

// Delegates to the site-list constructor, which in turn draws the MAC from the global random
// generator.
TPLMConfig::TPLMConfig() : TPLMConfig(BuiltInRegServers()) {}

TPLMConfig::TPLMConfig(const TRegServerList &siteRegServers)
    : TPLMConfig(siteRegServers, *QRandomGenerator::global())
{
}

TPLMConfig::TPLMConfig(const TRegServerList &siteRegServers, QRandomGenerator &generator)
    : FSiteRegServers(siteRegServers)
{
    FValues.Gprs.RegServers = siteRegServers;
    FValues.Ethernet.RegServers = siteRegServers;
    FValues.Ethernet.Mac = RandomMacText(generator);
}

TPLMConfig::~TPLMConfig() = default;

TPLMConfig::TPLMConfig(const TPLMConfig &other)
    : TValueModel<TPLMConfig>(), FSiteRegServers(other.FSiteRegServers), FValues(other.FValues)
{
    // FSensors is built fresh by the member initialiser and then filled, so it keeps this object's
    // own change handler rather than taking the other's.
    FSensors.CopyFrom(other.FSensors);
}

TPLMConfig &TPLMConfig::operator=(const TPLMConfig &other)
{
    if (this != &other) {
        FSiteRegServers = other.FSiteRegServers;
        FValues = other.FValues;
        FSensors.CopyFrom(other.FSensors);
    }
    return *this;
}

QString TPLMConfig::RootKey() const
{
    return kRootKey;
}

TJsonValue TPLMConfig::BuildJSON() const
{
    TJsonValue root = TJsonValue::object();
    root.add(kRootKey, plmdoc::Build(FValues, FSensors));
    return root;
}

bool TPLMConfig::LoadJSON(const TJsonValue &root, QString *message)
{
    const TJsonValue *asudd = root.find(kRootKey);
    if (!asudd) {
        if (message)
            *message = kBadConfig;
        return false;
    }
    // Read into copies and take them over only when the whole document went
    // through, so a bad value never leaves a half-loaded configuration.
    TPLMValues values = FValues;
    // Must start empty, as plmdoc::Read requires when it builds directions and BODs.
    TSensorsSettings sensors;
    bool sensorsRead = false;
    try {
        plmdoc::Read(*asudd, values, sensors, &sensorsRead);
    } catch (const ELoadError &e) {
        if (message)
            *message = e.Message();
        return false;
    }
    FValues = std::move(values);
    if (sensorsRead)
        FSensors.TakeContentsFrom(sensors);
    return true;
}

} // namespace vrs
