/*
 * Defines the behaviour of the PLM configuration's plain values: the fixed table of five
 * identifiers, looked up and updated by kind and module, the priority channel flags that exclude
 * each other, and member-by-member equality for each settings group. TPLMValues equality combines
 * the groups' own operators, so a whole configuration can be compared with another in one call.
 */
#include "devices/plm/plm_values.h"

namespace vrs {

void TIdentifiers::Reset()
{
    // Rebuilds the whole array, so order and pairs are the tree's; SetValue afterwards only
    // changes the Value of an existing pair.
    FItems = {{
        {TIdKind::Own, TIdModule::PLM, 2001},
        {TIdKind::Own, TIdModule::SO, 1},
        {TIdKind::Own, TIdModule::KD, 4001},
        {TIdKind::Application, TIdModule::SO, 65023},
        {TIdKind::Application, TIdModule::KD, 65009},
    }};
}

quint16 TIdentifiers::Value(TIdKind kind, TIdModule module) const
{
    // Linear search over five entries; e.g. Value(Application, PLM) matches nothing and returns 0.
    for (const TIdentifier &id : FItems)
        if (id.Kind == kind && id.Module == module)
            return id.Value;
    return 0;
}

bool TIdentifiers::SetValue(TIdKind kind, TIdModule module, quint16 value)
{
    for (TIdentifier &id : FItems) {
        if (id.Kind == kind && id.Module == module) {
            id.Value = value;
            return true;
        }
    }
    return false;
}

bool TIdentifiers::operator==(const TIdentifiers &other) const
{
    // Compares position by position, which works because Reset fixes the order of pairs in every
    // instance, so in practice only the values can differ.
    for (int i = 0; i < kCount; ++i) {
        const TIdentifier &a = FItems[size_t(i)];
        const TIdentifier &b = other.FItems[size_t(i)];
        if (a.Kind != b.Kind || a.Module != b.Module || a.Value != b.Value)
            return false;
    }
    return true;
}

void TPriorityProtocol::SetGprs(bool on)
{
    FGprs = on;
    if (on)
        FEthernet = false;
}

void TPriorityProtocol::SetEthernet(bool on)
{
    FEthernet = on;
    if (on)
        FGprs = false;
}

bool TGeneralSettings::operator==(const TGeneralSettings &o) const
{
    // MinConnectionTime and MaxPackageSize take part even though the document has no key for them,
    // so a difference there alone makes two settings unequal.
    return ObjectTitle == o.ObjectTitle && SID == o.SID && OID == o.OID
           && MinConnectionTime == o.MinConnectionTime && MaxConnectionTime == o.MaxConnectionTime
           && TimeCorrectionInterval == o.TimeCorrectionInterval
           && MaxPackageSize == o.MaxPackageSize && ClockSource == o.ClockSource
           && DoorSensor == o.DoorSensor;
}

bool TGprsSettings::operator==(const TGprsSettings &o) const
{
    return Enabled == o.Enabled && Pin == o.Pin && Apn == o.Apn && Login == o.Login
           && Password == o.Password && Server == o.Server && RegServers == o.RegServers;
}

bool TEthernetSettings::operator==(const TEthernetSettings &o) const
{
    return Enabled == o.Enabled && Ping == o.Ping && Dhcp == o.Dhcp && Mac == o.Mac
           && Ip == o.Ip && Gateway == o.Gateway && Mask == o.Mask && Server == o.Server
           && RegServers == o.RegServers;
}

bool TSOSettings::operator==(const TSOSettings &o) const
{
    return Enabled == o.Enabled && Name == o.Name && RetentionTime == o.RetentionTime
           && SendPhaseChanges == o.SendPhaseChanges;
}

bool TPLMValues::operator==(const TPLMValues &o) const
{
    return General == o.General && Ids == o.Ids && Priority == o.Priority && Gprs == o.Gprs
           && Ethernet == o.Ethernet && SO == o.SO && Detector == o.Detector;
}

} // namespace vrs
