// The rules of a PLM-3 configuration: each row breaks a clean document in
// one way, names the exact findings, and mends it again.
#include "check_table.h"

using namespace checktest;

namespace {

// Both channels used (Ethernet the priority, its server fixed; GPRS asking
// one registration server), the traffic-light object and the detector
// controller on, two BODs whose sensors use both directions.
const char kBase[] = R"({"asudd": {
  "en": true, "name": "Перекрёсток 3", "sid": "", "oid": "", "id": 2001, "utcs_id": 65023,
  "time_interval": 0, "time_source": 0, "tmax": 0, "door": false,
  "gprs": {"en": true, "prior": 0, "apn": "m2m", "pin": "1234", "user": "", "psw": "",
           "server": {"fix": false, "url": ":1"},
           "regs": [{"ip": "10.0.0.1", "port": 80, "script": "reg.example/cgi-bin/svc.cgi"}]},
  "eth": {"en": true, "prior": 1, "ping": false, "dhcp": false, "mac": "02-1F-A0-33-5C-E9",
          "ip": "192.168.1.5", "gate": "192.168.1.1", "mask": "255.255.255.0",
          "server": {"fix": true, "url": "10.0.1.10:8080"}, "regs": []},
  "so": [{"en": true, "name": "СО", "id": 1, "du_time": 0, "phase_change_messages": false}],
  "det": {"en": true, "name": "КД", "id": 4001, "app_id": 65009,
          "dirs": [{"name": "Север"}, {"name": "Юг"}],
          "bods": [{"name": "Въезд", "num": 0, "lanes": [{"num": 1, "dir": 1}, {"num": 2, "dir": 2}]},
                   {"name": "Выезд", "num": 1, "lanes": [{"num": 1, "dir": 2}]}]}}})";

} // namespace

// Splits the PLM-3 rules into general, channel, Ethernet and detector tables; each table's test
// slot only calls Row.
class TestCheckPlm : public QObject {
    Q_OBJECT
private slots:
    void general_data();
    void general() { Row(); }
    void channels_data();
    void channels() { Row(); }
    void ethernet_data();
    void ethernet() { Row(); }
    void detector_data();
    void detector() { Row(); }
    void messagesNameTheValues_data();
    void messagesNameTheValues();

private:
    // QFETCH here reads the row of whichever test slot is running, so every matching _data
    // function must call Columns first to declare the three names.
    static void Row()
    {
        QFETCH(QStringList, breaks);
        QFETCH(QStringList, mends);
        QFETCH(QStringList, expected);
        CheckRow(kBase, breaks, mends, expected);
    }
};

void TestCheckPlm::general_data()
{
    Columns();
    // With both channels off the finding sits on asudd.eth.en; switching only Ethernet back on
    // clears it.
    QTest::addRow("no channel used") << QStringList{"asudd.gprs.en=false", "asudd.eth.en=false"}
                                     << QStringList{"asudd.eth.en=true"}
                                     << QStringList{"plm.channel.none E asudd.eth.en"};
    // Ethernet off while holding prior 1 warns on its prior; the mend moves the priority to GPRS.
    QTest::addRow("priority on the channel not used")
        << QStringList{"asudd.eth.en=false"} << QStringList{"asudd.gprs.prior=1", "asudd.eth.prior=0"}
        << QStringList{"plm.prior.unused W asudd.eth.prior"};
    // Base GPRS already has prior 0, so setting Ethernet's to 0 leaves neither channel with
    // priority.
    QTest::addRow("no priority with both channels used")
        << QStringList{"asudd.eth.prior=0"} << QStringList{"asudd.gprs.prior=1"}
        << QStringList{"plm.prior.none W asudd.eth.prior"};
    // The findings come in a fixed order that is not the order of the edits: asudd.id, the
    // object's and the detector's ids, then utcs_id and det.app_id.
    QTest::addRow("every identifier 0, in the tree's order")
        << QStringList{"asudd.id=0", "asudd.utcs_id=0", "asudd.so[0].id=0", "asudd.det.id=0", "asudd.det.app_id=0"}
        << QStringList{"asudd.id=1", "asudd.utcs_id=1", "asudd.so[0].id=1", "asudd.det.id=1", "asudd.det.app_id=1"}
        << QStringList{"plm.id.zero E asudd.id", "plm.id.zero E asudd.so[0].id", "plm.id.zero E asudd.det.id",
                       "plm.id.zero E asudd.utcs_id", "plm.id.zero E asudd.det.app_id"};
    // With the traffic-light object and the detector controller off, none of the three zero ids is
    // reported, utcs_id included.
    QTest::addRow("identifiers of modules switched off")
        << QStringList{"asudd.utcs_id=0", "asudd.so[0].id=0", "asudd.so[0].en=false", "asudd.det.id=0",
                       "asudd.det.en=false"}
        << QStringList{} << QStringList{};
    // The first object's id 0 goes unreported because only the last object is checked.
    QTest::addRow("the last traffic-light object counts")
        << QStringList{R"(asudd.so=[{"en": true, "id": 0}, {"en": true, "id": 5}])"}
        << QStringList{} << QStringList{};
    // The last entry has no id, so the id checked is object 1's zero; object 0's id 5 does not
    // count.
    QTest::addRow("the last identifier of the traffic-light objects counts")
        << QStringList{R"(asudd.so=[{"en": false, "id": 5}, {"en": true, "id": 0}, {"en": true}])"}
        << QStringList{R"(asudd.so[1].id=9)"} << QStringList{"plm.id.zero E asudd.so[1].id"};
}

void TestCheckPlm::channels_data()
{
    Columns();
    // An APN of only spaces counts as empty; the mend's bare text is not JSON, so Edit stores it
    // as a string.
    QTest::addRow("GPRS without access point") << QStringList{"asudd.gprs.apn=\"  \""}
                                               << QStringList{"asudd.gprs.apn=internet"}
                                               << QStringList{"plm.gprs.apn-empty E asudd.gprs.apn"};
    // "12a4" is not JSON and so becomes a string; an empty PIN is allowed.
    QTest::addRow("PIN with a letter") << QStringList{"asudd.gprs.pin=12a4"} << QStringList{"asudd.gprs.pin=\"\""}
                                       << QStringList{"plm.gprs.pin-format E asudd.gprs.pin"};
    // Quoted so that it stays a string: five digits fail, four zeros pass.
    QTest::addRow("PIN of five digits") << QStringList{"asudd.gprs.pin=\"12345\""}
                                        << QStringList{"asudd.gprs.pin=\"0000\""}
                                        << QStringList{"plm.gprs.pin-format E asudd.gprs.pin"};
    // With GPRS off, an empty APN, a bad PIN and no registration servers are all left unchecked.
    QTest::addRow("GPRS not used") << QStringList{"asudd.gprs.en=false", "asudd.gprs.apn=\"\"",
                                                  "asudd.gprs.pin=x", "asudd.gprs.regs=[]"}
                                   << QStringList{} << QStringList{};
    // A fixed server needs a host before the colon; a host name such as srv.example passes.
    QTest::addRow("fixed server without address") << QStringList{"asudd.eth.server.url=\":8080\""}
                                                  << QStringList{"asudd.eth.server.url=\"srv.example:8080\""}
                                                  << QStringList{"plm.server.fixed-address E asudd.eth.server.url"};
    // Without a colon the text has no host part at all and is reported as an address fault.
    QTest::addRow("fixed server, url without colon") << QStringList{"asudd.eth.server.url=\"8080\""}
                                                     << QStringList{"asudd.eth.server.url=\"10.0.1.10:1\""}
                                                     << QStringList{"plm.server.fixed-address E asudd.eth.server.url"};
    // Port 0 fails while 65535, the top of the range, passes.
    QTest::addRow("fixed server on port 0") << QStringList{"asudd.eth.server.url=\"10.0.1.10:0\""}
                                            << QStringList{"asudd.eth.server.url=\"10.0.1.10:65535\""}
                                            << QStringList{"plm.server.fixed-port E asudd.eth.server.url"};
    // A port that is not a number counts as a bad port; "h:80" shows a one-letter host passes.
    QTest::addRow("fixed server on a port that is no number")
        << QStringList{"asudd.eth.server.url=\"10.0.1.10:http\""} << QStringList{"asudd.eth.server.url=\"h:80\""}
        << QStringList{"plm.server.fixed-port E asudd.eth.server.url"};
    // Fixes the GPRS server so its URL is checked; 65536 is one past the 16-bit port range.
    QTest::addRow("fixed server on port 65536") << QStringList{"asudd.gprs.server.fix=true",
                                                               "asudd.gprs.server.url=\"a:65536\""}
                                                << QStringList{"asudd.gprs.server.url=\"a:6553\""}
                                                << QStringList{"plm.server.fixed-port E asudd.gprs.server.url"};
    // Base GPRS has fix false, so an empty list is an error on regs; one entry with an empty
    // script is enough.
    QTest::addRow("server not fixed, no registration server")
        << QStringList{"asudd.gprs.regs=[]"}
        << QStringList{R"(asudd.gprs.regs=[{"ip": "10.0.0.2", "port": 80, "script": ""}])"}
        << QStringList{"plm.server.no-regs E asudd.gprs.regs"};
    // Unfixing the Ethernet server makes its list count; both faults are reported in array order.
    QTest::addRow("registration server 0.0.0.0 and one on port 0")
        << QStringList{R"(asudd.eth.regs=[{"ip": "0.0.0.0", "port": 80, "script": ""},
                                          {"ip": "10.0.0.3", "port": 0, "script": ""}])",
                       "asudd.eth.server.fix=false"}
        << QStringList{"asudd.eth.regs[0].ip=\"10.0.0.2\"", "asudd.eth.regs[1].port=8080"}
        << QStringList{"plm.reg.address-zero E asudd.eth.regs[0].ip", "plm.reg.port-zero E asudd.eth.regs[1].port"};
    // An IP that does not parse, such as "10.0.0", is reported as address-zero just like 0.0.0.0.
    QTest::addRow("registration server that is no address")
        << QStringList{"asudd.gprs.regs[0].ip=\"10.0.0\""} << QStringList{"asudd.gprs.regs[0].ip=\"10.0.0.9\""}
        << QStringList{"plm.reg.address-zero E asudd.gprs.regs[0].ip"};
    // The base Ethernet server is fixed, so even an all-zero entry raises nothing.
    QTest::addRow("registration servers of a fixed server are not asked")
        << QStringList{R"(asudd.eth.regs=[{"ip": "0.0.0.0", "port": 0, "script": ""}])"} << QStringList{}
        << QStringList{};
}

void TestCheckPlm::ethernet_data()
{
    Columns();
    // Wraps one breaking and one mending edit into single-item lists; "%s" keeps the row name from
    // being read as a format.
    const auto row = [](const char *name, const QString &faulty, const QString &mended, const QStringList &expected) {
        QTest::addRow("%s", name) << QStringList{faulty} << QStringList{mended} << expected;
    };
    row("IP empty", "asudd.eth.ip=\"\"", "asudd.eth.ip=\"192.168.1.7\"", {"plm.eth.ip-format E asudd.eth.ip"});
    row("IP 0.0.0.0", "asudd.eth.ip=\"0.0.0.0\"", "asudd.eth.ip=\"192.168.1.7\"",
        {"plm.eth.ip-format E asudd.eth.ip"});
    row("IP of three octets", "asudd.eth.ip=\"192.168.1\"", "asudd.eth.ip=\"192.168.1.254\"",
        {"plm.eth.ip-format E asudd.eth.ip"});
    row("IP octet past 255", "asudd.eth.ip=\"192.168.1.256\"", "asudd.eth.ip=\"192.168.1.2\"",
        {"plm.eth.ip-format E asudd.eth.ip"});
    row("mask empty", "asudd.eth.mask=\"\"", "asudd.eth.mask=\"255.255.0.0\"",
        {"plm.eth.mask-format E asudd.eth.mask"});
    row("gateway empty", "asudd.eth.gate=\"\"", "asudd.eth.gate=\"192.168.1.254\"",
        {"plm.eth.gateway-format E asudd.eth.gate"});
    row("mask with a gap", "asudd.eth.mask=\"255.0.255.0\"", "asudd.eth.mask=\"255.255.255.0\"",
        {"plm.eth.mask-contiguous E asudd.eth.mask"});
    // Under the base /24, .0 is the subnet's own address and .255 its broadcast.
    row("IP the subnet's own address", "asudd.eth.ip=\"192.168.1.0\"", "asudd.eth.ip=\"192.168.1.5\"",
        {"plm.eth.ip-network E asudd.eth.ip"});
    row("IP the subnet's broadcast", "asudd.eth.ip=\"192.168.1.255\"", "asudd.eth.ip=\"192.168.1.5\"",
        {"plm.eth.ip-broadcast E asudd.eth.ip"});
    QTest::addRow("gateway outside the subnet")
        << QStringList{"asudd.eth.gate=\"10.0.1.1\""} << QStringList{"asudd.eth.gate=\"192.168.1.254\""}
        << QStringList{"plm.eth.gateway-subnet E asudd.eth.gate"};
    // A /31 holds just .4 and .5, both hosts, so neither end rule applies and gateway .5 sits in
    // the subnet.
    QTest::addRow("a /31 has no ends to avoid")
        << QStringList{"asudd.eth.mask=\"255.255.255.254\"", "asudd.eth.ip=\"192.168.1.4\"",
                       "asudd.eth.gate=\"192.168.1.5\""}
        << QStringList{} << QStringList{};
    QTest::addRow("DHCP gives the addresses")
        << QStringList{"asudd.eth.dhcp=true", "asudd.eth.ip=\"\"", "asudd.eth.mask=\"1.2.3.4\"", "asudd.eth.gate=x"}
        << QStringList{} << QStringList{};
    // The priority must also move to GPRS, or the unused-priority warning would appear.
    QTest::addRow("Ethernet not used") << QStringList{"asudd.eth.en=false", "asudd.eth.prior=0", "asudd.gprs.prior=1",
                                                      "asudd.eth.ip=x", "asudd.eth.mac=\"\""}
                                       << QStringList{} << QStringList{};
    row("MAC empty", "asudd.eth.mac=\"\"", "asudd.eth.mac=\"02-00-00-00-00-01\"",
        {"plm.eth.mac-format E asudd.eth.mac"});
    row("MAC of five bytes", "asudd.eth.mac=\"02-1F-A0-33-5C\"", "asudd.eth.mac=\"02-1F-A0-33-5C-E9\"",
        {"plm.eth.mac-format E asudd.eth.mac"});
    row("MAC with mixed separators", "asudd.eth.mac=\"02-1F:A0-33-5C-E9\"", "asudd.eth.mac=\"02:1f:a0:33:5c:e9\"",
        {"plm.eth.mac-format E asudd.eth.mac"});
    // All zeros fail, while 00-00-00-00-00-01 passes.
    row("MAC of zeros", "asudd.eth.mac=\"00-00-00-00-00-00\"", "asudd.eth.mac=\"00-00-00-00-00-01\"",
        {"plm.eth.mac-zero E asudd.eth.mac"});
    // All ones are the broadcast address; FE as the first byte clears its low bit, so the
    // multicast rule passes too.
    row("MAC of ones", "asudd.eth.mac=\"FF-FF-FF-FF-FF-FF\"", "asudd.eth.mac=\"FE-FF-FF-FF-FF-FF\"",
        {"plm.eth.mac-broadcast E asudd.eth.mac"});
    // A first byte of 01 has its low bit set; 02 does not.
    row("multicast MAC", "asudd.eth.mac=\"01-00-5E-00-00-01\"", "asudd.eth.mac=\"02-00-5E-00-00-01\"",
        {"plm.eth.mac-multicast E asudd.eth.mac"});
}

void TestCheckPlm::detector_data()
{
    Columns();
    // Emptying the BOD list also leaves both directions unused, so two warnings follow on
    // dirs[0].name and dirs[1].name; the mend needs one BOD whose sensors use both.
    QTest::addRow("no BOD")
        << QStringList{"asudd.det.bods=[]"}
        << QStringList{R"(asudd.det.bods=[{"name": "", "num": 3, "lanes": [{"num": 1, "dir": 1}, {"num": 8, "dir": 2}]}])"}
        << QStringList{"plm.det.no-bods E asudd.det.bods", "plm.det.direction-unused W asudd.det.dirs[0].name",
                       "plm.det.direction-unused W asudd.det.dirs[1].name"};
    // BOD numbers up to 31 pass; the base uses 0 and 1.
    QTest::addRow("BOD number past 31") << QStringList{"asudd.det.bods[1].num=32"}
                                        << QStringList{"asudd.det.bods[1].num=31"}
                                        << QStringList{"plm.det.bod-number-range E asudd.det.bods[1].num"};
    // A duplicate is reported on the later BOD; the mend renumbers the earlier one.
    QTest::addRow("BOD number used twice") << QStringList{"asudd.det.bods[1].num=0"}
                                           << QStringList{"asudd.det.bods[0].num=2"}
                                           << QStringList{"plm.det.bod-number-twice E asudd.det.bods[1].num"};
    // Sensor numbers run from 1 to 8, as this row and the next show.
    QTest::addRow("sensor number past 8") << QStringList{"asudd.det.bods[0].lanes[1].num=9"}
                                          << QStringList{"asudd.det.bods[0].lanes[1].num=8"}
                                          << QStringList{"plm.det.sensor-number-range E asudd.det.bods[0].lanes[1].num"};
    QTest::addRow("sensor number 0") << QStringList{"asudd.det.bods[1].lanes[0].num=0"}
                                     << QStringList{"asudd.det.bods[1].lanes[0].num=2"}
                                     << QStringList{"plm.det.sensor-number-range E asudd.det.bods[1].lanes[0].num"};
    // Sensor 1 appears in both base BODs without a finding, so duplicates count only within one
    // BOD.
    QTest::addRow("sensor number used twice in a BOD")
        << QStringList{"asudd.det.bods[0].lanes[1].num=1"} << QStringList{"asudd.det.bods[0].lanes[1].num=3"}
        << QStringList{"plm.det.sensor-number-twice E asudd.det.bods[0].lanes[1].num"};
    // dir 0 means no direction and gives a warning, not an error.
    QTest::addRow("sensor without direction") << QStringList{"asudd.det.bods[1].lanes[0].dir=0"}
                                              << QStringList{"asudd.det.bods[1].lanes[0].dir=1"}
                                              << QStringList{"plm.det.sensor-no-direction W asudd.det.bods[1].lanes[0].dir"};
    // Directions are numbered from 1: with both sensors of BOD 0 on dir 2, dir 1, stored as
    // dirs[0], is used by none.
    QTest::addRow("direction no sensor uses") << QStringList{"asudd.det.bods[0].lanes[0].dir=2"}
                                              << QStringList{"asudd.det.bods[1].lanes[0].dir=1"}
                                              << QStringList{"plm.det.direction-unused W asudd.det.dirs[0].name"};
    QTest::addRow("detector controller switched off")
        << QStringList{"asudd.det.en=false", "asudd.det.bods=[]"} << QStringList{} << QStringList{};
}

void TestCheckPlm::messagesNameTheValues_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::addRow("gateway") << "asudd.eth.gate=\"10.0.1.1\"" << "Ethernet" << "IP-адрес шлюза"
                             << "Шлюз 10.0.1.1 не входит в подсеть 192.168.1.0/24 (IP-адрес 192.168.1.5, "
                                "маска 255.255.255.0)";
    QTest::addRow("broadcast") << "asudd.eth.ip=\"192.168.1.255\"" << "Ethernet" << "IP-адрес"
                               << "IP-адрес 192.168.1.255 — широковещательный адрес подсети 192.168.1.0/24";
    QTest::addRow("mask") << "asudd.eth.mask=\"255.0.255.0\"" << "Ethernet" << "Маска подсети"
                          << "Маска подсети 255.0.255.0 недопустима: единицы в ней идут не подряд";
    QTest::addRow("MAC") << "asudd.eth.mac=\"01-00-5E-00-00-01\"" << "Ethernet" << "MAC-адрес"
                         << "MAC-адрес 01-00-5E-00-00-01 — групповой: младший бит первого байта равен 1";
    QTest::addRow("PIN") << "asudd.gprs.pin=12a4" << "GPRS" << "PIN-код"
                         << "PIN-код «12a4» должен быть пустым или состоять из четырёх цифр";
    QTest::addRow("identifier") << "asudd.det.app_id=0" << "Идентификаторы" << "ID приложения → КД"
                                << "ID приложения КД равен 0: устройство с таким идентификатором не будет опознано";
    // The field names the later BOD, "Выезд", and the message names both BODs that share number 0.
    QTest::addRow("BOD number") << "asudd.det.bods[1].num=0"
                                << "Контроллер датчиков → Блоки обработки детекторов (БОД)" << "БОД 0 «Выезд»"
                                << "Номер БОД 0 использован дважды: у «Въезд» и у «Выезд»";
    QTest::addRow("sensor") << "asudd.det.bods[1].lanes[0].dir=0"
                            << "Контроллер датчиков → Блоки обработки детекторов (БОД)" << "БОД 1 «Выезд» → датчик 1"
                            << "Датчик 1 в БОД 1 «Выезд» не привязан к направлению";
    // dirs[0] is shown as direction 1 in both field and message.
    QTest::addRow("direction") << "asudd.det.bods[0].lanes[0].dir=2" << "Контроллер датчиков → Направления"
                               << "Направление 1 «Север»" << "Направление 1 «Север» не используется ни одним датчиком";
    // regs[0] is shown as row 1 and server 1, and the message adds that server's IP 10.0.0.1.
    QTest::addRow("registration server") << "asudd.gprs.regs[0].port=0" << "GPRS"
                                         << "Серверы регистрации → строка 1, Порт"
                                         << "GPRS: у сервера регистрации 1 (10.0.0.1) порт 0";
}

void TestCheckPlm::messagesNameTheValues()
{
    QFETCH(QString, edit);
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, message);
    vrs::TJsonValue document = Document(kBase);
    QVERIFY(Edit(document, edit));
    const vrs::TFindings findings = vrs::CheckDocument(document);
    // Exactly one finding is required, so findings[0] is always the edited rule's.
    QCOMPARE(int(findings.size()), 1);
    QCOMPARE(findings[0].Page, page);
    QCOMPARE(findings[0].Field, field);
    QCOMPARE(findings[0].Message, message);
}

QTEST_GUILESS_MAIN(TestCheckPlm)
#include "tst_check_plm.moc"
