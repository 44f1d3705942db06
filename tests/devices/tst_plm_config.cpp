/*
 * Tests the configuration's build and load of the JSON document kept under the "asudd" key. The
 * tests build a populated or new TPLMConfig, render it with BuildJSON and compare text or compare
 * Values() snapshots. LoadJSON is checked three ways: a document built by the class must reload to
 * the same text, defaults and clamps must apply to short or odd documents, and a rejected document
 * must leave values, built text, BOD objects and the sensors' change handler untouched. The
 * helpers parse test text, print compactly and walk a path below "asudd".
 */
#include "config/json.h"
#include "devices/plm/plm_config.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace vrs;

namespace {

// Any test text that fails to parse stops the whole run through qFatal, so a typo in a row never
// turns into a load failure the test mistakes for a rejection.
TJsonValue parsed(const QString &text)
{
    std::optional<TJsonValue> v = Parse(text.toUtf8());
    if (!v)
        qFatal("test document does not parse: %s", qPrintable(text));
    return *v;
}

QString compact(const TJsonValue &v)
{
    // Compact text is what the tests compare. Two documents are equal only when their member order
    // matches as well as their values.
    return QString::fromUtf8(PrintCompact(v));
}

// The member at "a/b/0/c" of a built document, below "asudd".
const TJsonValue *at(const TJsonValue &root, const QString &path)
{
    // Walks from the "asudd" member. A root without it, or any missing segment, gives nullptr,
    // which callers check before use.
    const TJsonValue *v = root.find("asudd");
    for (const QString &part : path.split('/')) {
        if (!v)
            return nullptr;
        bool isIndex = false;
        // A segment that reads as an integer indexes an array. For example, "gprs/regs/1/ip" takes
        // the second element. A non-array or an index past the end gives nullptr; a negative index
        // wraps to a huge size_t and fails the same bound.
        const int index = part.toInt(&isIndex);
        if (isIndex)
            v = v->isArray() && size_t(index) < v->size() ? &v->items()[size_t(index)] : nullptr;
        else
            v = v->find(part);
    }
    return v;
}

// A configuration in which every value differs from a new one.
void populate(TPLMConfig &c)
{
    TGeneralSettings &g = c.General();
    // Quotes, a tab and non-ASCII text make the round trip go through string escaping.
    g.ObjectTitle = "Перекрёсток \"Север\"\t№1";
    g.SID = "sid-1";
    g.OID = "oid/2";
    g.MinConnectionTime = 150;
    // 65535 is the largest value in 16 bits, so a narrower store would show in the round trip.
    g.MaxConnectionTime = 65535;
    g.TimeCorrectionInterval = 60;
    g.MaxPackageSize = 1024;
    g.ClockSource = TTimeSource::None;
    g.DoorSensor = true;

    TIdentifiers &ids = c.Identifiers();
    ids.SetValue(TIdKind::Own, TIdModule::PLM, 65535);
    ids.SetValue(TIdKind::Own, TIdModule::SO, 2);
    // Zero identifiers and the largest one are both carried through.
    ids.SetValue(TIdKind::Own, TIdModule::KD, 0);
    ids.SetValue(TIdKind::Application, TIdModule::SO, 7);
    ids.SetValue(TIdKind::Application, TIdModule::KD, 8);
    c.Priority().SetGprs(true);

    TGprsSettings &gp = c.Gprs();
    gp.Enabled = true;
    gp.Pin = "1234";
    gp.Apn = "internet.example";
    gp.Login = "user";
    // A backslash in the password checks escaping in both printed forms.
    gp.Password = "p\\w";
    gp.Server = {"centre.example.org", 65535, true};
    gp.RegServers = {TRegServer(0x0A000001, 8080, "r.example/cgi-bin/svc.cgi")};

    TEthernetSettings &e = c.Ethernet();
    e.Enabled = true;
    e.Ping = true;
    e.Dhcp = true;
    e.Mac = "0A-1B-2C-3D-4E-5F";
    e.Ip = "198.51.100.7";
    e.Gateway = "198.51.100.1";
    e.Mask = "255.255.255.0";
    e.Server = {"203.0.113.5", 9000, false};
    // Edge values: every address bit set with port 0, and a zero address with a one-character
    // script.
    e.RegServers = {TRegServer(0xFFFFFFFF, 0, ""), TRegServer(0, 1, "x")};

    c.SO() = {true, "СО-1", 300, true};
    c.Detector() = {true, "КД-1"};

    TSensorsSettings &s = c.Sensors();
    TSensorTrend *north = s.AddDirection();
    north->SetName("Север");
    // An empty direction name must survive a reload and must not be replaced by a default.
    s.AddDirection()->SetName("");
    TBOD *b = s.AddBOD();
    b->SetNumber(31);
    b->SetName("Въезд");
    // The document holds no distance. roundTrip expects 0 after reload, so this value shows what
    // is lost.
    b->SetDistance(-120);
    // Links the sensor to the first direction so the reload must restore the reference, not just a
    // number.
    b->AddSensor()->SetDirection(north);
    b->AddSensor()->SetNumber(7);
    TBOD *odd = s.AddBOD();
    odd->SetNumber(40);  // as a document may carry it
    odd->AddSensor()->SetNumber(12);
}

// Expected compact output of a new configuration after its random MAC is replaced by a fixed one.
// Member order is part of the comparison.
const char kNewConfig[] =
    R"({"asudd":{"en":true,"name":"","sid":"","oid":"","id":2001,"utcs_id":65023,)"
    R"("time_interval":0,"time_source":0,"tmax":0,"door":false,)"
    R"("gprs":{"en":false,"prior":0,"apn":"","pin":"","user":"","psw":"",)"
    R"("server":{"fix":false,"url":":1"},"regs":[)"
    R"({"ip":"192.0.2.1","port":80,"script":"reg1.example.com/cgi-bin/svc.cgi"},)"
    R"({"ip":"192.0.2.2","port":80,"script":"reg2.example.com/cgi-bin/svc.cgi"}]},)"
    R"("eth":{"en":false,"prior":1,"ping":false,"dhcp":false,"mac":"02-00-00-00-00-01",)"
    R"("ip":"","gate":"","mask":"","server":{"fix":false,"url":":1"},"regs":[)"
    R"({"ip":"192.0.2.1","port":80,"script":"reg1.example.com/cgi-bin/svc.cgi"},)"
    R"({"ip":"192.0.2.2","port":80,"script":"reg2.example.com/cgi-bin/svc.cgi"}]},)"
    R"("so":[{"en":false,"name":"Светофорный объект АСУДД-ВТ","id":1,"du_time":0,)"
    R"("phase_change_messages":false}],)"
    R"("det":{"en":false,"name":"Контроллер детекторов АСУДД-ВТ","id":4001,"app_id":65009,)"
    R"("dirs":[],"bods":[]}}})";

} // namespace

// Each slot builds its own configuration. The _data slots feed rows to the slot of the same name
// through QFETCH.
class TestPlmConfig : public QObject {
    Q_OBJECT

private slots:
    void newConfiguration();
    void randomMac_data();
    void randomMac();
    void roundTrip();
    void emptyAsuddSwitchesModulesOff();
    void missingAsudd_data();
    void missingAsudd();
    void loadRules_data();
    void loadRules();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void loadKeepsSensorsHandler();
};

void TestPlmConfig::newConfiguration()
{
    // A fixed seed keeps the construction repeatable. The MAC is still overwritten below so the
    // text compare does not depend on the generator.
    QRandomGenerator generator(1);
    TPLMConfig c(BuiltInRegServers(), generator);
    QCOMPARE(c.DeviceType(), dtPLM);
    QCOMPARE(c.RootKey(), QString("asudd"));
    c.Ethernet().Mac = "02-00-00-00-00-01";
    // Built from BuiltInRegServers(), so the two registration entries in each channel of
    // kNewConfig come from that list.
    QCOMPARE(compact(c.BuildJSON()), QString::fromUtf8(kNewConfig));
}

void TestPlmConfig::randomMac_data()
{
    QTest::addColumn<quint32>("seed");
    // Includes the largest 32-bit seed as an edge value.
    for (quint32 seed : {1u, 2u, 77u, 4096u, 0xFFFFFFFFu})
        QTest::addRow("seed %u", seed) << seed;
}

void TestPlmConfig::randomMac()
{
    QFETCH(quint32, seed);
    QRandomGenerator generator(seed);
    const QString mac = TPLMConfig(BuiltInRegServers(), generator).Ethernet().Mac;
    // Six upper-case hex pairs joined by hyphens. The MAC text itself is the failure message.
    QVERIFY2(QRegularExpression("^([0-9A-F]{2}-){5}[0-9A-F]{2}$").match(mac).hasMatch(),
             qPrintable(mac));
    // The first pair read as hex. For example, "02" gives 2: bit 0 is clear and bit 1 is set.
    const int first = mac.left(2).toInt(nullptr, 16);
    QCOMPARE(first & 0x01, 0);  // individual
    QCOMPARE(first & 0x02, 2);  // locally administered
}

void TestPlmConfig::roundTrip()
{
    TPLMConfig original;
    populate(original);
    // The readable print is the baseline for both reloads.
    const QByteArray readable = PrintReadable(original.BuildJSON());

    TPLMConfig loaded;
    QString message;
    // The readable text is parsed again, so this checks that printing and parsing agree, not only
    // building.
    QVERIFY2(loaded.LoadJSON(parsed(QString::fromUtf8(readable)), &message), qPrintable(message));
    QCOMPARE(PrintReadable(loaded.BuildJSON()), readable);

    // The same through the compact form devices exchange.
    TPLMConfig fromDevice;
    // Parse of compact output is dereferenced without a check. A failed parse here would crash
    // rather than fail.
    QVERIFY(fromDevice.LoadJSON(*Parse(PrintCompact(original.BuildJSON())), &message));
    QCOMPARE(PrintReadable(fromDevice.BuildJSON()), readable);

    // Only what the document has no key for is lost.
    TPLMValues expected = original.Values();
    // These two settings have no key in the document, so after reload they hold the zeros of a new
    // configuration. Every other value must match.
    expected.General.MinConnectionTime = 0;
    expected.General.MaxPackageSize = 0;
    QVERIFY(loaded.Values() == expected);
    QCOMPARE(loaded.Sensors().BOD(0)->Distance(), qint16(0));
    // Direction pointers differ between configurations. The reloaded sensor must point to the
    // reloaded first direction.
    QCOMPARE(loaded.Sensors().BOD(0)->Sensor(0)->Direction(), loaded.Sensors().Direction(0));
    // The odd BOD's sensor number 12 is carried through unchanged.
    QCOMPARE(loaded.Sensors().BOD(1)->Sensor(0)->Number(), 12);
}

void TestPlmConfig::emptyAsuddSwitchesModulesOff()
{
    TPLMConfig c;
    populate(c);
    TPLMValues expected = c.Values();
    // Snapshot of the BOD list before the load, to show an empty "asudd" leaves it alone.
    const QString sensorsBefore = compact(*at(c.BuildJSON(), "det/bods"));

    QString message;
    QVERIFY(c.LoadJSON(parsed(R"({"asudd": {}})"), &message));

    // An "asudd" object with no members turns off the two channels and the two modules. Other
    // settings keep their values.
    expected.Gprs.Enabled = false;
    expected.Ethernet.Enabled = false;
    expected.SO.Enabled = false;
    expected.Detector.Enabled = false;
    // Identifiers absent from a document are not kept from before; Reset gives the values a load
    // falls back to.
    expected.Ids.Reset();  // identifiers a document leaves out are defaults
    QVERIFY(c.Values() == expected);
    // No "det" member means the directions and BODs stay as they were, unlike "det" without "dirs"
    // and "bods" in loadRules.
    QCOMPARE(compact(*at(c.BuildJSON(), "det/bods")), sensorsBefore);
}

void TestPlmConfig::missingAsudd_data()
{
    QTest::addColumn<TJsonValue>("root");
    // Four roots without a usable "asudd" object: a default value, an empty object, another root
    // key, and an array that holds the right object one level too deep.
    QTest::addRow("no document") << TJsonValue();
    QTest::addRow("empty root") << TJsonValue::object();
    QTest::addRow("other type") << parsed(R"({"ntrv": {}})");
    QTest::addRow("array root") << parsed(R"([{"asudd": {}}])");
}

void TestPlmConfig::missingAsudd()
{
    QFETCH(TJsonValue, root);
    TPLMConfig c;
    populate(c);
    const QString before = compact(c.BuildJSON());
    QString message;
    // Each case fails with the bare message, without the ": detail" that failedLoadChangesNothing
    // expects, and changes nothing.
    QVERIFY(!c.LoadJSON(root, &message));
    QCOMPARE(message, QString("Некорректная конфигурация"));
    QCOMPARE(compact(c.BuildJSON()), before);
}

// Each row loads its "asudd" objects one after another into a new
// configuration and then checks members of the rebuilt document.
void TestPlmConfig::loadRules_data()
{
    // Each row's documents are wrapped as {"asudd": …} and loaded in order into the same
    // configuration.
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<QStringList>("checks");  // "path=json"

    // When both channels ask for priority, the Ethernet one keeps it and the GPRS one drops to 0.
    QTest::addRow("both prior set: Ethernet wins")
        << QStringList{R"({"gprs":{"prior":1},"eth":{"prior":1}})"}
        << QStringList{"gprs/prior=0", "eth/prior=1"};
    QTest::addRow("both prior 0: neither")
        << QStringList{R"({"gprs":{"prior":0},"eth":{"prior":0}})"}
        << QStringList{"gprs/prior=0", "eth/prior=0"};
    QTest::addRow("GPRS prior only")
        << QStringList{R"({"gprs":{"prior":1}})"} << QStringList{"gprs/prior=1", "eth/prior=0"};
    // A negative prior counts as unset, not as set.
    QTest::addRow("negative prior clears")
        << QStringList{R"({"eth":{"prior":-1}})"} << QStringList{"gprs/prior=0", "eth/prior=0"};

    // GPRS registration entries need a script; Ethernet entries (next row) are kept without one
    // and get an empty script and port 80.
    QTest::addRow("GPRS regs without script skipped")
        << QStringList{R"({"gprs":{"regs":[{"ip":"1.2.3.4"},{"ip":"5.6.7.8","script":"s"}]}})"}
        << QStringList{R"(gprs/regs=[{"ip":"5.6.7.8","port":80,"script":"s"}])"};
    QTest::addRow("Ethernet regs without script kept")
        << QStringList{R"({"eth":{"regs":[{"ip":"1.2.3.4"}]}})"}
        << QStringList{R"(eth/regs=[{"ip":"1.2.3.4","port":80,"script":""}])"};
    QTest::addRow("regs elements that are not objects skipped")
        << QStringList{R"({"eth":{"regs":[1,"x",null,{"script":"a"}]}})"}
        << QStringList{R"(eth/regs=[{"ip":"0.0.0.0","port":80,"script":"a"}])"};
    QTest::addRow("ip not of four parts")
        << QStringList{R"({"eth":{"regs":[{"ip":"1.2.3"},{"ip":"1.2.3.4.5"},{"ip":""}]}})"}
        << QStringList{R"(eth/regs=[{"ip":"0.0.0.0","port":80,"script":""},)"
                       R"({"ip":"0.0.0.0","port":80,"script":""},{"ip":"0.0.0.0","port":80,"script":""}])"};
    // Each address part and the port keep their low bits. 257 becomes 1, -1 becomes 255, and 65617
    // − 65536 gives port 81.
    QTest::addRow("ip parts and port keep their low bits")
        << QStringList{R"({"gprs":{"regs":[{"ip":"257.2.3.-1","port":65617,"script":"s"}]}})"}
        << QStringList{R"(gprs/regs=[{"ip":"1.2.3.255","port":81,"script":"s"}])"};
    // A missing "regs" member keeps the previous list (here the built-in second entry), while an
    // empty array clears it.
    QTest::addRow("regs absent keeps the list, empty array empties it")
        << QStringList{R"({"gprs":{},"eth":{"regs":[]}})"}
        << QStringList{"gprs/regs/1/ip=\"192.0.2.2\"", "eth/regs=[]"};
    QTest::addRow("script cut to 255 characters")
        << QStringList{QString(R"({"gprs":{"regs":[{"script":"%1"}]}})").arg(QString(300, 'u'))}
        << QStringList{QString("gprs/regs/0/script=\"%1\"").arg(QString(255, 'u'))};

    QTest::addRow("url address and port")
        << QStringList{R"({"gprs":{"server":{"url":"srv.example:8080","fix":1}}})"}
        << QStringList{"gprs/server={\"fix\":true,\"url\":\"srv.example:8080\"}"};
    // A url of only digits is taken as a port with an empty address and is built back as ":8080".
    QTest::addRow("url of just a port")
        << QStringList{R"({"eth":{"server":{"url":"8080"}}})"} << QStringList{"eth/server/url=\":8080\""};
    QTest::addRow("url port 0 becomes 1")
        << QStringList{R"({"eth":{"server":{"url":"a:0"}}})"} << QStringList{"eth/server/url=\"a:1\""};
    // 65616 − 65536 = 80, so the port keeps only its low 16 bits. Port 0 in the row above is
    // raised to 1.
    QTest::addRow("url port cut to 16 bits")
        << QStringList{R"({"eth":{"server":{"url":"a:65616"}}})"} << QStringList{"eth/server/url=\"a:80\""};

    // Times are clamped to 0..65535, while identifiers keep their low 16 bits. 65537 becomes 1 and
    // -1 becomes 65535; a du_time of 1e6 clamps to 65535.
    QTest::addRow("times clamped, identifiers cut")
        << QStringList{R"({"tmax":70000,"time_interval":-5,"id":65537,"utcs_id":-1,"so":[{"du_time":1e6}]})"}
        << QStringList{"tmax=65535", "time_interval=0", "id=1", "utcs_id=65535", "so/0/du_time=65535"};
    // Half values round to even: 2.5 gives 2, 3.5 gives 4, and 0.49 gives 0.
    QTest::addRow("fractions round half to even")
        << QStringList{R"({"tmax":2.5,"time_interval":3.5,"id":0.49})"}
        << QStringList{"tmax=2", "time_interval=4", "id=0"};
    QTest::addRow("time_source other than 0 or 1 selects none")
        << QStringList{R"({"time_source":2})"} << QStringList{"time_source=-1"};
    // Loose types are converted rather than rejected. A number 2 is true, the number 12 becomes
    // the text "12", true becomes "True", and "300" becomes 300.
    QTest::addRow("lenient conversions")
        << QStringList{R"({"door":2,"name":12,"sid":true,"tmax":"300","eth":{"ping":"true","dhcp":0}})"}
        << QStringList{"door=true", "name=\"12\"", "sid=\"True\"", "tmax=300", "eth/ping=true",
                       "eth/dhcp=false"};
    // The second, empty document puts both identifiers back to their defaults, so values from an
    // earlier load are not carried over.
    QTest::addRow("identifiers reset by every load")
        << QStringList{R"({"id":7,"det":{"app_id":9}})", "{}"}
        << QStringList{"id=2001", "det/app_id=65009"};

    // Elements are applied in order and a non-object is skipped. "B" lands on top of "A": the
    // absent "en" and "phase_change_messages" drop to false, while "id" and "du_time" keep A's
    // values.
    QTest::addRow("several so elements: the last wins")
        << QStringList{R"({"so":[{"en":true,"name":"A","id":5,"du_time":10,"phase_change_messages":true},)"
                       R"({"name":"B"},7]})"}
        << QStringList{R"(so=[{"en":false,"name":"B","id":5,"du_time":10,"phase_change_messages":false}])"};
    // An empty "so" array leaves the module as it was. A missing "so" member in the next row
    // switches it off but keeps its name.
    QTest::addRow("so empty array changes nothing")
        << QStringList{R"({"so":[{"en":true,"name":"X"}]})", R"({"so":[]})"}
        << QStringList{"so/0/en=true", "so/0/name=\"X\""};
    QTest::addRow("so absent switches it off")
        << QStringList{R"({"so":[{"en":true,"name":"X"}]})", "{}"}
        << QStringList{"so/0/en=false", "so/0/name=\"X\""};

    QTest::addRow("det absent keeps directions and BODs")
        << QStringList{R"({"det":{"en":true,"dirs":[{"name":"N"}],"bods":[{}]}})", "{}"}
        << QStringList{"det/en=false", R"(det/dirs=[{"name":"N"}])", "det/bods/0/num=0"};
    // A "det" object without "dirs" and "bods" empties both lists and its name, unlike a missing
    // "det".
    QTest::addRow("det without dirs and bods empties both")
        << QStringList{R"({"det":{"dirs":[{"name":"N"}],"bods":[{}]}})", R"({"det":{}})"}
        << QStringList{"det/dirs=[]", "det/bods=[]", "det/name=\"\""};
    // The non-object direction 5 is skipped and {} gets the default name. Lanes without a number
    // take the lowest free ones in order: 3 is given, so the others get 1, 2 and 4. A dir of -4
    // becomes 0.
    QTest::addRow("lanes numbering and directions")
        << QStringList{R"({"det":{"dirs":[{"name":"N"},{},5],"bods":[)"
                       R"({"lanes":[{"num":3,"dir":2},{"dir":0},{"dir":-4},{}]}]}})"}
        << QStringList{R"(det/dirs=[{"name":"N"},{"name":"Новое направление"}])",
                       R"(det/bods/0/lanes=[{"num":3,"dir":2},{"num":1,"dir":0},{"num":2,"dir":0},)"
                       R"({"num":4,"dir":0}])"};
    // BODs without a number take the lowest free value. 1 is given, so the first gets 0; with 0
    // and 1 used, the later one gets 2. 40 is kept even though it is out of range, and an unnamed
    // BOD gets the default name.
    QTest::addRow("BOD numbers: given, next free, out of range kept")
        << QStringList{R"({"det":{"bods":[{"num":1,"name":"a"},{},{"num":40},{}]}})"}
        << QStringList{"det/bods/0/num=1", "det/bods/0/name=\"a\"", "det/bods/1/num=0",
                       "det/bods/1/name=\"БОД\"", "det/bods/2/num=40", "det/bods/3/num=2"};
}

void TestPlmConfig::loadRules()
{
    QFETCH(QStringList, documents);
    QFETCH(QStringList, checks);
    TPLMConfig c;
    for (const QString &asudd : documents) {
        QString message;
        // A failed load stops the row, with the loader's message shown.
        QVERIFY2(c.LoadJSON(parsed("{\"asudd\":" + asudd + "}"), &message), qPrintable(message));
    }
    const TJsonValue built = c.BuildJSON();
    for (const QString &check : checks) {
        // Splits at the first '=', so the expected JSON may itself contain '='.
        const qsizetype eq = check.indexOf('=');
        const QString path = check.left(eq);
        const TJsonValue *actual = at(built, path);
        QVERIFY2(actual, qPrintable(path));
        // Both sides go through parse and compact print, so spacing in the expected text does not
        // matter.
        QCOMPARE(compact(*actual), compact(parsed(check.mid(eq + 1))));
    }
}

void TestPlmConfig::failedLoadChangesNothing_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("named");  // texts the message must name

    // Each row must be rejected with a message that names the member's dotted path and the
    // offending text.
    QTest::addRow("url port not decimal")
        << R"({"asudd":{"gprs":{"en":true,"apn":"new","server":{"url":"srv:80x"}}}})"
        << QStringList{"asudd.gprs.server.url", "80x"};
    QTest::addRow("url empty") << R"({"asudd":{"eth":{"server":{"url":""}}}})"
                               << QStringList{"asudd.eth.server.url", "\"\""};
    QTest::addRow("url with a second colon") << R"({"asudd":{"eth":{"server":{"url":"a:b:1"}}}})"
                                             << QStringList{"asudd.eth.server.url", "b:1"};
    QTest::addRow("ip part not decimal")
        << R"({"asudd":{"eth":{"regs":[{"script":"s"},{"ip":"1.2.x.4","script":"s"}]}}})"
        << QStringList{"asudd.eth.regs[1].ip", "1.2.x.4"};
    // The error is in a lane after the directions and BODs have been read. The test still requires
    // the old BOD objects and no change notice, so the new sensors must not replace the live ones
    // before the whole document is accepted.
    QTest::addRow("dir beyond the directions, after the sensors were rebuilt")
        << R"({"asudd":{"name":"changed","det":{"dirs":[{},{}],"bods":[{"lanes":[{"dir":1},{"dir":3}]}]}}})"
        << QStringList{"asudd.det.bods[0].lanes[1].dir", "3"};
    QTest::addRow("text of an array") << R"({"asudd":{"name":[1]}})" << QStringList{"asudd.name", "[1]"};
    QTest::addRow("number of a word") << R"({"asudd":{"tmax":"abc"}})" << QStringList{"asudd.tmax", "abc"};
    QTest::addRow("boolean of null") << R"({"asudd":{"so":[{"en":null}]}})"
                                     << QStringList{"asudd.so[0].en", "null"};
    // The message shows the number as "1E30", not in the form written in the document.
    QTest::addRow("number too large") << R"({"asudd":{"id":1e30}})" << QStringList{"asudd.id", "1E30"};
    QTest::addRow("lane number out of range")
        << R"({"asudd":{"det":{"bods":[{"lanes":[{"num":-2147483648}]}]}}})"
        << QStringList{"asudd.det.bods[0].lanes[0].num", "-2147483648"};
    // Unlike missingAsudd, an "asudd" member of the wrong type gives the detailed message.
    QTest::addRow("asudd not an object") << R"({"asudd":5})" << QStringList{"\"asudd\"", "5"};
    QTest::addRow("gprs an array") << R"({"asudd":{"gprs":[]}})" << QStringList{"asudd.gprs", "объект"};
    QTest::addRow("server a text") << R"({"asudd":{"eth":{"server":"a:1"}}})"
                                   << QStringList{"asudd.eth.server", "\"a:1\""};
    QTest::addRow("so an object") << R"({"asudd":{"so":{}}})" << QStringList{"asudd.so", "массив"};
    QTest::addRow("regs an object") << R"({"asudd":{"gprs":{"regs":{}}}})" << QStringList{"asudd.gprs.regs"};
    QTest::addRow("lanes a number") << R"({"asudd":{"det":{"bods":[{"lanes":5}]}}})"
                                    << QStringList{"asudd.det.bods[0].lanes", "5"};
    QTest::addRow("dirs a text") << R"({"asudd":{"det":{"dirs":"N"}}})" << QStringList{"asudd.det.dirs"};
}

void TestPlmConfig::failedLoadChangesNothing()
{
    QFETCH(QString, document);
    QFETCH(QStringList, named);
    TPLMConfig c;
    populate(c);
    const TPLMValues values = c.Values();
    const QString before = compact(c.BuildJSON());
    // The pointer is compared after the failed load to prove the BOD object was not rebuilt.
    const TBOD *bod = c.Sensors().BOD(0);
    int notices = 0;
    // Counts change notices from the sensors. A rejected load must raise none.
    c.Sensors().SetOnChange([&](TSettingsObject *) { ++notices; });

    QString message;
    QVERIFY(!c.LoadJSON(parsed(document), &message));
    // Detailed failures carry this prefix followed by the detail.
    QVERIFY2(message.startsWith("Некорректная конфигурация: "), qPrintable(message));
    for (const QString &text : named)
        QVERIFY2(message.contains(text), qPrintable(message));
    QVERIFY(c.Values() == values);
    QCOMPARE(compact(c.BuildJSON()), before);
    QCOMPARE(c.Sensors().BOD(0), bod);
    QCOMPARE(notices, 0);
}

void TestPlmConfig::loadKeepsSensorsHandler()
{
    TPLMConfig c;
    populate(c);
    int notices = 0;
    // The handler is set before the load, which replaces every direction and BOD.
    c.Sensors().SetOnChange([&](TSettingsObject *) { ++notices; });

    // A null message pointer is accepted.
    QVERIFY(c.LoadJSON(parsed(R"({"asudd":{"det":{"dirs":[{}],"bods":[{"lanes":[{}]}]}}})"), nullptr));
    // Loading raises no change notice, even though the lists are rebuilt.
    QCOMPARE(notices, 0);
    QCOMPARE(c.Sensors().BODCount(), 1);
    c.Sensors().BOD(0)->Sensor(0)->SetNumber(3);
    c.Sensors().Direction(0)->SetName("Юг");
    // One notice for each of the two edits, so objects created by the load report to the handler
    // set before it.
    QCOMPARE(notices, 2);
}

// Runs without a GUI application, since no widget is created here.
QTEST_GUILESS_MAIN(TestPlmConfig)
#include "tst_plm_config.moc"
