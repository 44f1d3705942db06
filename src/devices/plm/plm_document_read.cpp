/*
 * Applies an "asudd" JSON object onto existing values through TFields, which raises ELoadError for
 * a key of the wrong type. Read resets the identifiers, reads the general keys, and then reads
 * each channel and module in a fixed order. A missing channel or module object switches it off,
 * while a missing key inside one mostly keeps the current value. Under "det" the directions are
 * built before the BODs, so each lane's 1-based "dir" can be checked against the new list.
 * Identifiers and ports are narrowed to 16 bits by wrapping, and times by clamping.
 */
#include "devices/plm/plm_document.h"
#include "devices/plm/plm_fields.h"

#include <algorithm>

namespace vrs::plmdoc {

namespace {

// Identifiers and "regs" ports keep their low 16 bits, as devices wrap them.
quint16 Low16(qint64 n)
{
    // Wraps rather than clamps: 65537 becomes 1 and -1 becomes 65535.
    return quint16(quint64(n) & 0xFFFF);
}

quint16 Clamp16(qint64 n)
{
    // Durations saturate instead: 70000 becomes 65535 and -5 becomes 0.
    return quint16(std::clamp<qint64>(n, 0, 65535));
}

void SetId(TPLMValues &v, TIdKind kind, TIdModule module, const std::optional<qint64> &n)
{
    // A missing key leaves the value that Ids.Reset gave in Read.
    if (n)
        v.Ids.SetValue(kind, module, Low16(*n));
}

// "address:port", split at the first colon; without one the whole text is
// the port and the address is empty.
void ReadUrl(const TFields &server, TServerEndpoint &endpoint)
{
    const std::optional<QString> url = server.Text("url");
    if (!url)
        return;
    const qsizetype colon = url->indexOf(QLatin1Char(':'));
    // For example, "host:8080" gives address "host" and port text "8080", while "8080" alone gives
    // an empty address. A second colon stays in the port text and fails the decimal check.
    const QString portText = colon < 0 ? *url : url->mid(colon + 1);
    const std::optional<qint64> port = ParseDecimal(portText);
    if (!port)
        FailLoad(QStringLiteral("порт \"%1\" в значении %2 ключа \"%3\" не является десятичным целым числом")
                 .arg(portText, DescribeValue(*server.Find("url")), server.PathOf("url")));
    endpoint.Address = colon < 0 ? QString() : url->left(colon);
    // Port 0 is raised to 1, and 65536 wraps to 0 and so also becomes 1.
    endpoint.Port = std::max<quint16>(Low16(*port), 1);
}

// Four dot-separated decimal parts, first part first, each keeping its low
// 8 bits; any other number of parts is 0.0.0.0.
quint32 ReadRegAddress(const TFields &reg)
{
    const std::optional<QString> ip = reg.Text("ip");
    if (!ip)
        return 0;
    const QStringList parts = ip->split(QLatin1Char('.'));
    // For example, "1.2.3" or "1.2.3.4.5" gives 0 without an error, while a non-numeric part among
    // exactly four fails the load.
    if (parts.size() != 4)
        return 0;
    quint32 address = 0;
    for (const QString &part : parts) {
        const std::optional<qint64> n = ParseDecimal(part);
        if (!n)
            FailLoad(QStringLiteral("часть адреса \"%1\" в значении %2 ключа \"%3\" не является десятичным целым числом")
                     .arg(part, DescribeValue(*reg.Find("ip")), reg.PathOf("ip")));
        address = address << 8 | quint32(quint64(*n) & 0xFF);
    }
    return address;
}

// GPRS drops an entry without "script"; Ethernet keeps it with an empty
// request URL.  The two channels have always differed here, and documents
// written for either may rely on it.
void ReadRegs(const TFields &channel, TRegServerList &list, bool keepWithoutScript)
{
    const TJsonValue *array = channel.Array("regs");
    if (!array)
        return;
    // A present "regs" replaces the whole list, even when it is empty; without "regs" the site
    // servers the configuration started with stay.
    list.clear();
    for (size_t i = 0; i < array->size(); ++i) {
        const std::optional<TFields> reg = ElementObject(channel, "regs", *array, i);
        // Elements that are not objects are skipped rather than failing the load.
        if (!reg)
            continue;
        const std::optional<QString> script = reg->Text("script");
        if (!script && !keepWithoutScript)
            continue;
        const std::optional<qint64> port = reg->Integer("port");
        // A missing port defaults to 80.
        const quint16 p = port ? Low16(*port) : 80;
        list.append(TRegServer(ReadRegAddress(*reg), p, script.value_or(QString())));
    }
}

void ReadServer(const TFields &channel, TServerEndpoint &endpoint)
{
    const std::optional<TFields> server = channel.Object("server");
    if (!server)
        return;
    // Each server key is optional: a missing "fix" or "url" keeps the current value.
    if (const auto fix = server->Bool("fix"))
        endpoint.Fixed = *fix;
    ReadUrl(*server, endpoint);
}

void ReadText(const TFields &f, const QString &key, QString &field)
{
    if (const auto t = f.Text(key))
        field = *t;
}

void ReadBool(const TFields &f, const QString &key, bool &field)
{
    if (const auto b = f.Bool(key))
        field = *b;
}

void ReadGprs(const TFields &root, TPLMValues &v)
{
    TGprsSettings &g = v.Gprs;
    const std::optional<TFields> o = root.Object("gprs");
    if (!o) {
        g.Enabled = false;
        return;
    }
    // Inside a present channel a missing "en" means off, unlike the other keys, which keep their
    // values.
    g.Enabled = o->Bool("en").value_or(false);
    // Any positive "prior" puts the channel first; zero or a negative value does not.
    if (const auto prior = o->Integer("prior"))
        v.Priority.SetGprs(*prior > 0);
    ReadText(*o, "apn", g.Apn);
    ReadText(*o, "pin", g.Pin);
    ReadText(*o, "user", g.Login);
    ReadText(*o, "psw", g.Password);
    ReadServer(*o, g.Server);
    ReadRegs(*o, g.RegServers, false);
}

void ReadEth(const TFields &root, TPLMValues &v)
{
    TEthernetSettings &e = v.Ethernet;
    const std::optional<TFields> o = root.Object("eth");
    if (!o) {
        e.Enabled = false;
        return;
    }
    e.Enabled = o->Bool("en").value_or(false);
    if (const auto prior = o->Integer("prior"))
        v.Priority.SetEthernet(*prior > 0);
    ReadBool(*o, "ping", e.Ping);
    ReadBool(*o, "dhcp", e.Dhcp);
    ReadText(*o, "mac", e.Mac);
    ReadText(*o, "ip", e.Ip);
    ReadText(*o, "gate", e.Gateway);
    ReadText(*o, "mask", e.Mask);
    ReadServer(*o, e.Server);
    ReadRegs(*o, e.RegServers, true);
}

// Every element is applied to the one traffic-light object: the last wins.
void ReadSO(const TFields &root, TPLMValues &v)
{
    const TJsonValue *array = root.Array("so");
    if (!array) {
        v.SO.Enabled = false;
        return;
    }
    for (size_t i = 0; i < array->size(); ++i) {
        const std::optional<TFields> o = ElementObject(root, "so", *array, i);
        if (!o)
            continue;
        // Each element sets every field, using defaults for missing keys, except "id" and
        // "du_time", which keep the earlier value when absent.
        v.SO.Enabled = o->Bool("en").value_or(false);
        SetId(v, TIdKind::Own, TIdModule::SO, o->Integer("id"));
        if (const auto t = o->Integer("du_time"))
            v.SO.RetentionTime = Clamp16(*t);
        v.SO.Name = o->Text("name").value_or(QString());
        v.SO.SendPhaseChanges = o->Bool("phase_change_messages").value_or(false);
    }
}

void ReadLanes(const TFields &bodFields, TBOD &bod, const TSensorsSettings &sensors)
{
    const TJsonValue *array = bodFields.Array("lanes");
    if (!array)
        return;
    for (size_t i = 0; i < array->size(); ++i) {
        const std::optional<TFields> o = ElementObject(bodFields, "lanes", *array, i);
        if (!o)
            continue;
        // A sensor is added even for an empty lane object, so the sensor count matches the lane
        // objects.
        TSensor *sensor = bod.AddSensor();
        // The offset of -1 turns the document's 1-based number into the stored 0-based one; Int32
        // fails the load if the shifted value leaves int range.
        if (const auto num = o->Int32("num", -1))
            sensor->SetNumber(*num);
        const std::optional<qint64> dir = o->Integer("dir");
        // A zero, negative or missing "dir" leaves the sensor with no direction.
        if (!dir || *dir <= 0)
            continue;
        // With 3 directions, "dir": 4 fails the load and "dir": 3 takes Direction(2).
        if (*dir > sensors.DirectionCount())
            FailLoad(QStringLiteral("значение %1 ключа \"%2\" больше числа направлений в \"dirs\" (%3)")
                     .arg(DescribeValue(*o->Find("dir")), o->PathOf("dir"))
                     .arg(sensors.DirectionCount()));
        sensor->SetDirection(sensors.Direction(int(*dir - 1)));
    }
}

void ReadDet(const TFields &root, TPLMValues &v, TSensorsSettings &sensors, bool *sensorsRead)
{
    *sensorsRead = false;
    const std::optional<TFields> o = root.Object("det");
    if (!o) {
        v.Detector.Enabled = false;
        return;
    }
    v.Detector.Enabled = o->Bool("en").value_or(false);
    // Unlike the general keys, a missing detector name clears the current one instead of keeping
    // it.
    v.Detector.Name = o->Text("name").value_or(QString());
    SetId(v, TIdKind::Own, TIdModule::KD, o->Integer("id"));
    SetId(v, TIdKind::Application, TIdModule::KD, o->Integer("app_id"));
    *sensorsRead = true;

    // All directions first, so that every "dir" refers to the new list.
    if (const TJsonValue *dirs = o->Array("dirs")) {
        for (size_t i = 0; i < dirs->size(); ++i) {
            const std::optional<TFields> d = ElementObject(*o, "dirs", *dirs, i);
            if (!d)
                continue;
            // Directions without a name are still added, with an empty name.
            TSensorTrend *direction = sensors.AddDirection();
            if (const auto name = d->Text("name"))
                direction->SetName(*name);
        }
    }
    if (const TJsonValue *bods = o->Array("bods")) {
        for (size_t i = 0; i < bods->size(); ++i) {
            const std::optional<TFields> b = ElementObject(*o, "bods", *bods, i);
            if (!b)
                continue;
            TBOD *bod = sensors.AddBOD();
            // No offset is applied: BOD numbers are stored as written, matching Build.
            if (const auto num = b->Int32("num"))
                bod->SetNumber(*num);
            if (const auto name = b->Text("name"))
                bod->SetName(*name);
            // The lanes are read after the direction list is complete, so "dir" can reach any
            // direction.
            ReadLanes(*b, *bod, sensors);
        }
    }
}

} // namespace

void Read(const TJsonValue &asudd, TPLMValues &v, TSensorsSettings &sensors, bool *sensorsRead)
{
    *sensorsRead = false;
    // This check comes before any write, so failing it leaves `values` untouched.
    if (!asudd.isObject())
        FailLoad(QStringLiteral("ключ \"asudd\" должен содержать объект, а содержит %1").arg(DescribeValue(asudd)));
    const TFields root(asudd, QStringLiteral("asudd"));

    // Identifiers the document leaves out fall back to their defaults, not
    // to what the previous document had.
    v.Ids.Reset();

    TGeneralSettings &g = v.General;
    ReadText(root, "name", g.ObjectTitle);
    ReadText(root, "sid", g.SID);
    ReadText(root, "oid", g.OID);
    SetId(v, TIdKind::Own, TIdModule::PLM, root.Integer("id"));
    SetId(v, TIdKind::Application, TIdModule::SO, root.Integer("utcs_id"));
    if (const auto n = root.Integer("time_interval"))
        g.TimeCorrectionInterval = Clamp16(*n);
    if (const auto n = root.Integer("time_source"))
        g.ClockSource = *n == 0 ? TTimeSource::Node : *n == 1 ? TTimeSource::SOApplication : TTimeSource::None;
    if (const auto n = root.Integer("tmax"))
        g.MaxConnectionTime = Clamp16(*n);
    ReadBool(root, "door", g.DoorSensor);

    // GPRS before Ethernet: a positive "prior" in both leaves Ethernet first.
    ReadGprs(root, v);
    ReadEth(root, v);
    ReadSO(root, v);
    // The detector comes last, and only it can set *sensorsRead, which it does when "det" is an
    // object.
    ReadDet(root, v, sensors, sensorsRead);
}

} // namespace vrs::plmdoc
