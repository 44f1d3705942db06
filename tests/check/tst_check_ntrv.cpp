// The rules of an NTRV-3 configuration: each row breaks a clean document in
// one way, names the exact findings, and mends it again.
#include "check_table.h"

using namespace checktest;

namespace {

// Two controllers, ports 1 and 2 wired to an output of each, Ethernet with
// its own address, the server on.
const char kBase[] = R"({"ntrv": {"vrs_count": 2, "output_count": 8,
  "table": [{"block": 1, "k_out": 1, "d_out": 1}, {"block": 2, "k_out": 3, "d_out": 2}],
  "eth": {"ping": false, "dhcp": false, "mac": "02:1A:2B:3C:4D:5E", "ip": "10.1.1.20", "gate": "10.1.1.1",
          "mask": "255.255.255.0"},
  "server": {"port": 1024}}})";

} // namespace

// Runs the NTRV-3 rule table on kBase through CheckRow, then checks the texts of two table
// findings.
class TestCheckNtrv : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void messages();
};

void TestCheckNtrv::rules_data()
{
    Columns();
    // Moving row 1 to block 1, output 1 puts both rows on controller 1's output 1; the finding
    // lands on the later row's k_out.
    QTest::addRow("two ports on one output")
        << QStringList{"ntrv.table[1].block=1", "ntrv.table[1].k_out=1"} << QStringList{"ntrv.table[1].k_out=2"}
        << QStringList{"ntrv.table.output-twice E ntrv.table[1].k_out"};
    // The same k_out on two different blocks is allowed: row 1 stays on block 2.
    QTest::addRow("the same output of two controllers") << QStringList{"ntrv.table[1].k_out=1"} << QStringList{}
                                                        << QStringList{};
    // With vrs_count 1, row 1's block 2 is past the count; moving it to block 1 clears it, as its
    // k_out 3 differs from row 0's 1.
    QTest::addRow("a controller the count does not have")
        << QStringList{"ntrv.vrs_count=1"} << QStringList{"ntrv.table[1].block=1"}
        << QStringList{"ntrv.table.controller-missing E ntrv.table[1].block"};
    QTest::addRow("MAC of zeros") << QStringList{"ntrv.eth.mac=\"00:00:00:00:00:00\""}
                                  << QStringList{"ntrv.eth.mac=\"02:00:00:00:00:00\""}
                                  << QStringList{"ntrv.eth.mac-zero E ntrv.eth.mac"};
    QTest::addRow("multicast MAC") << QStringList{"ntrv.eth.mac=\"03:1A:2B:3C:4D:5E\""}
                                   << QStringList{"ntrv.eth.mac=\"02:1A:2B:3C:4D:5E\""}
                                   << QStringList{"ntrv.eth.mac-multicast E ntrv.eth.mac"};
    QTest::addRow("addresses of a new device")
        << QStringList{"ntrv.eth.ip=\"0.0.0.0\"", "ntrv.eth.gate=\"0.0.0.0\"", "ntrv.eth.mask=\"255.255.255.255\""}
        << QStringList{"ntrv.eth.ip=\"10.1.1.20\"", "ntrv.eth.gate=\"10.1.1.1\"", "ntrv.eth.mask=\"255.255.255.0\""}
        << QStringList{"ntrv.eth.ip-format E ntrv.eth.ip", "ntrv.eth.gateway-format E ntrv.eth.gate"};
    QTest::addRow("gateway outside a /32") << QStringList{"ntrv.eth.mask=\"255.255.255.255\""}
                                           << QStringList{"ntrv.eth.mask=\"255.255.0.0\""}
                                           << QStringList{"ntrv.eth.gateway-subnet E ntrv.eth.gate"};
    QTest::addRow("mask with a gap") << QStringList{"ntrv.eth.mask=\"255.255.0.255\""}
                                     << QStringList{"ntrv.eth.mask=\"255.255.255.128\""}
                                     << QStringList{"ntrv.eth.mask-contiguous E ntrv.eth.mask"};
    QTest::addRow("IP the subnet's own address") << QStringList{"ntrv.eth.ip=\"10.1.1.0\""}
                                                 << QStringList{"ntrv.eth.ip=\"10.1.1.2\""}
                                                 << QStringList{"ntrv.eth.ip-network E ntrv.eth.ip"};
    // With dhcp true, a blank ip is not checked.
    QTest::addRow("DHCP gives the addresses") << QStringList{"ntrv.eth.dhcp=true", "ntrv.eth.ip=\"0.0.0.0\""}
                                              << QStringList{} << QStringList{};
    // Removing the eth member switches the Ethernet rules off, so even an all-zero MAC gives
    // nothing.
    QTest::addRow("Ethernet off") << QStringList{"ntrv.eth.mac=\"00:00:00:00:00:00\"", "-ntrv.eth"}
                                  << QStringList{} << QStringList{};
    QTest::addRow("server on port 0") << QStringList{"ntrv.server.port=0"} << QStringList{"ntrv.server.port=80"}
                                      << QStringList{"ntrv.server.port-zero E ntrv.server.port"};
    // Port 0 is only an error while a server member exists.
    QTest::addRow("server off") << QStringList{"ntrv.server.port=0", "-ntrv.server"} << QStringList{}
                                << QStringList{};
}

void TestCheckNtrv::rules()
{
    QFETCH(QStringList, breaks);
    QFETCH(QStringList, mends);
    QFETCH(QStringList, expected);
    CheckRow(kBase, breaks, mends, expected);
}

// The ports and outputs as the grid and the output menu name them.
void TestCheckNtrv::messages()
{
    vrs::TJsonValue document = Document(kBase);
    // Block 3 exceeds vrs_count 2 for the second finding; block 2 alone on k_out 32 gives none.
    // Ports come from d_out, so the pair on block 1, k_out 30 reads as ports 4 and 7, and the
    // field names the later one.
    QVERIFY(Edit(document, R"(ntrv.table=[{"block": 1, "k_out": 30, "d_out": 4}, {"block": 1, "k_out": 30, "d_out": 7},
                                           {"block": 2, "k_out": 32, "d_out": 8}, {"block": 3, "k_out": 2, "d_out": 5}])"));
    const vrs::TFindings findings = vrs::CheckDocument(document);
    QCOMPARE(int(findings.size()), 2);
    QCOMPARE(findings[0].Message, QStringLiteral("Порты 4 и 7 подключены к одному выходу 10з контроллера 1"));
    QCOMPARE(findings[0].Page, QStringLiteral("Главная"));
    QCOMPARE(findings[0].Field, QStringLiteral("Порт 7"));
    QCOMPARE(findings[1].Message, QStringLiteral("Порт 5 подключён к выходу 1ж контроллера 3, а контроллеров 2"));
}

QTEST_GUILESS_MAIN(TestCheckNtrv)
#include "tst_check_ntrv.moc"
