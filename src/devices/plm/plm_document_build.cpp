/*
 * Turns the value groups and the sensors model into the "asudd" JSON object. Build writes the
 * general keys and then hands each channel and module to a helper that writes its own fixed key
 * list, with no key left out. The sensors appear only under "det": directions are listed first,
 * and each lane refers back to one by its 1-based position. The priority flags are written into
 * each channel's "prior" as 0 or 1.
 */
#include "devices/plm/plm_document.h"

namespace vrs::plmdoc {

namespace {

TJsonValue Server(const TServerEndpoint &endpoint)
{
    TJsonValue o = TJsonValue::object();
    o.add("fix", endpoint.Fixed);
    // Address and port are joined by a colon; for example, address A and port 8080 give "A:8080".
    // ReadUrl splits the text at the first colon.
    o.add("url", QStringLiteral("%1:%2").arg(endpoint.Address).arg(endpoint.Port));
    return o;
}

TJsonValue Regs(const TRegServerList &list)
{
    TJsonValue a = TJsonValue::array();
    for (const TRegServer &r : list) {
        TJsonValue o = TJsonValue::object();
        // The address is held as a number and written back in dotted form.
        o.add("ip", FormatIPv4(r.Address));
        o.add("port", int(r.Port));
        o.add("script", r.Url);
        a.append(std::move(o));
    }
    return a;
}

TJsonValue Gprs(const TPLMValues &v)
{
    const TGprsSettings &g = v.Gprs;
    TJsonValue o = TJsonValue::object();
    o.add("en", g.Enabled);
    // Priority lives in the separate priority protocol but is written inside each channel as 0 or
    // 1.
    o.add("prior", v.Priority.Gprs() ? 1 : 0);
    o.add("apn", g.Apn);
    o.add("pin", g.Pin);
    o.add("user", g.Login);
    o.add("psw", g.Password);
    o.add("server", Server(g.Server));
    o.add("regs", Regs(g.RegServers));
    return o;
}

TJsonValue Eth(const TPLMValues &v)
{
    const TEthernetSettings &e = v.Ethernet;
    TJsonValue o = TJsonValue::object();
    o.add("en", e.Enabled);
    o.add("prior", v.Priority.Ethernet() ? 1 : 0);
    o.add("ping", e.Ping);
    o.add("dhcp", e.Dhcp);
    o.add("mac", e.Mac);
    o.add("ip", e.Ip);
    o.add("gate", e.Gateway);
    o.add("mask", e.Mask);
    o.add("server", Server(e.Server));
    o.add("regs", Regs(e.RegServers));
    return o;
}

TJsonValue So(const TPLMValues &v)
{
    TJsonValue o = TJsonValue::object();
    o.add("en", v.SO.Enabled);
    o.add("name", v.SO.Name);
    // The traffic-light object is written as a one-element array; the reader accepts any number of
    // elements and keeps the last.
    o.add("id", int(v.Ids.Value(TIdKind::Own, TIdModule::SO)));
    o.add("du_time", int(v.SO.RetentionTime));
    o.add("phase_change_messages", v.SO.SendPhaseChanges);
    TJsonValue a = TJsonValue::array();
    a.append(std::move(o));
    return a;
}

TJsonValue Bods(const TSensorsSettings &sensors)
{
    TJsonValue a = TJsonValue::array();
    for (int i = 0; i < sensors.BODCount(); ++i) {
        const TBOD *bod = sensors.BOD(i);
        TJsonValue lanes = TJsonValue::array();
        for (int j = 0; j < bod->SensorCount(); ++j) {
            const TSensor *s = bod->Sensor(j);
            TJsonValue lane = TJsonValue::object();
            // Sensor numbers are held from 0 and written from 1, so a stored 4 becomes "num": 5.
            // Widening to qint64 keeps the +1 from overflowing int, and ReadLanes undoes it with
            // an offset of -1.
            lane.add("num", qint64(s->Number()) + 1);
            // Position in "dirs" from 1; 0 for none.
            lane.add("dir", sensors.IndexOfDirection(s->Direction()) + 1);
            lanes.append(std::move(lane));
        }
        TJsonValue o = TJsonValue::object();
        o.add("name", bod->Name());
        // The BOD number is written as stored, with no shift, unlike the lane numbers.
        o.add("num", bod->Number());
        o.add("lanes", std::move(lanes));
        a.append(std::move(o));
    }
    return a;
}

TJsonValue Det(const TPLMValues &v, const TSensorsSettings &sensors)
{
    TJsonValue dirs = TJsonValue::array();
    for (int i = 0; i < sensors.DirectionCount(); ++i) {
        TJsonValue d = TJsonValue::object();
        d.add("name", sensors.Direction(i)->Name());
        dirs.append(std::move(d));
    }
    TJsonValue o = TJsonValue::object();
    o.add("en", v.Detector.Enabled);
    o.add("name", v.Detector.Name);
    o.add("id", int(v.Ids.Value(TIdKind::Own, TIdModule::KD)));
    o.add("app_id", int(v.Ids.Value(TIdKind::Application, TIdModule::KD)));
    o.add("dirs", std::move(dirs));
    o.add("bods", Bods(sensors));
    return o;
}

} // namespace

TJsonValue Build(const TPLMValues &v, const TSensorsSettings &sensors)
{
    const TGeneralSettings &g = v.General;
    TJsonValue a = TJsonValue::object();
    // The root "en" is always true, and Read never reads it back.
    a.add("en", true);
    a.add("name", g.ObjectTitle);
    a.add("sid", g.SID);
    a.add("oid", g.OID);
    a.add("id", int(v.Ids.Value(TIdKind::Own, TIdModule::PLM)));
    a.add("utcs_id", int(v.Ids.Value(TIdKind::Application, TIdModule::SO)));
    a.add("time_interval", int(g.TimeCorrectionInterval));
    a.add("time_source", int(g.ClockSource));
    a.add("tmax", int(g.MaxConnectionTime));
    a.add("door", g.DoorSensor);
    a.add("gprs", Gprs(v));
    a.add("eth", Eth(v));
    a.add("so", So(v));
    a.add("det", Det(v, sensors));
    return a;
}

} // namespace vrs::plmdoc
