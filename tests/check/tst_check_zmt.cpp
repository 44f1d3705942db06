// The rules of a ZMT configuration: each row breaks a clean document in one
// way, names the exact findings, and mends it again.
#include "check_table.h"

using namespace checktest;

namespace {

// The clean document each row starts from: the controller enabled, both identifiers nonzero, a
// password set and psw_def false. A row's breaks are applied to it, and its mends are then meant
// to clear every finding again.
const char kBase[] = R"({"whmeter": {"en": true, "name": "Счётчик 3", "id": 7, "app_id": 3, "psw": "секрет",
                                     "psw_def": false}})";

} // namespace

class TestCheckZmt : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
};

void TestCheckZmt::rules_data()
{
    Columns();
    QTest::addRow("own identifier 0") << QStringList{"whmeter.id=0"} << QStringList{"whmeter.id=1"}
                                      << QStringList{"zmt.id.zero E whmeter.id"};
    // 65536 is one above 65535, the mend value. The expected finding is the zero-identifier one,
    // so the value is reported as 0 rather than as too large.
    QTest::addRow("application identifier 65536, kept as 0")
        << QStringList{"whmeter.app_id=65536"} << QStringList{"whmeter.app_id=65535"}
        << QStringList{"zmt.id.zero E whmeter.app_id"};
    QTest::addRow("no password") << QStringList{"whmeter.psw=\"\""} << QStringList{"whmeter.psw_def=true"}
                                 << QStringList{"zmt.password.empty W whmeter.psw"};
    // With en=false, the same zero identifier and empty password that give findings in the rows
    // above must give none, so the row has no mends.
    QTest::addRow("controller switched off")
        << QStringList{"whmeter.en=false", "whmeter.id=0", "whmeter.psw=\"\""} << QStringList{} << QStringList{};
}

void TestCheckZmt::rules()
{
    QFETCH(QStringList, breaks);
    QFETCH(QStringList, mends);
    QFETCH(QStringList, expected);
    CheckRow(kBase, breaks, mends, expected);
}

QTEST_GUILESS_MAIN(TestCheckZmt)
#include "tst_check_zmt.moc"
