// The NTRV window's changes as a user makes them: each marks the document and
// is undone to the saved bytes in one step; values its controls cannot show
// are kept until the user changes them.
#include "ntrv_window_driver.h"
#include "support/undo_round_trip.h"

#include "config/json.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "ui/ip_address_edit.h"
#include "ui/mac_edit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vrs;

namespace {

// One controller, eight ports, and port 0 wired to output 0 (table entries count block, k_out and
// d_out from 1); the grid shows that output as "1к".
const char *kWired = R"({"ntrv":{"vrs_count":1,"output_count":8,"table":[{"block":1,"k_out":1,"d_out":1}],
  "eth":{"ping":false,"dhcp":false,"mac":"00:11:22:33:44:55","ip":"192.168.0.10","gate":"192.168.0.1",
         "mask":"255.255.255.0"},"server":{"port":1024}}})";

// Unlike the PLM driver's window, this one loads its document before it is shown, and it stops the
// run on a refused load.
struct Window {
    std::unique_ptr<TfmConfNTRV> w = std::make_unique<TfmConfNTRV>();

    explicit Window(const char *ntrv)
    {
        if (!w->LoadJSON(*Parse(QByteArray(ntrv)), nullptr))
            qFatal("load refused");
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qFatal("window not shown");
    }
    template <typename T>
    T *Get(const char *name)
    {
        T *found = w->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Dereferences the built document, so it expects BuildJSON to succeed for every state these
    // tests reach.
    TJsonValue Build() { return *w->BuildJSON(); }
    // A null group reads the key from the "ntrv" object itself; otherwise it reads from the named
    // sub-object.
    double Value(const char *group, const char *key)
    {
        const TJsonValue root = Build();
        const TJsonValue *ntrv = root.find(QStringLiteral("ntrv"));
        if (group)
            ntrv = ntrv->find(QLatin1String(group));
        return ntrv->find(QLatin1String(key))->number();
    }
    // The counts are entered in their spin boxes and reach the document through the Apply button.
    void Apply(int controllers, int ports)
    {
        Get<QSpinBox>("seVrsCount")->setValue(controllers);
        Get<QSpinBox>("seOutCount")->setValue(ports);
        Get<QPushButton>("btnApply")->click();
    }
};

using Action = std::function<void(Window &)>;

// Replaces the content of the fourth octet (index 3) of the named address edit by typing "77" over
// its selection.
Action TypeIntoOctet(const char *edit)
{
    return [edit](Window &f) {
        QLineEdit *octet = f.Get<TIPAddressEdit>(edit)->OctetEdit(3);
        octet->setFocus();
        octet->selectAll();
        QTest::keyClicks(octet, "77");
    };
}

} // namespace

// Needed so an Action can be a QTest data column.
Q_DECLARE_METATYPE(Action)

class TestNtrvEdits : public QObject {
    Q_OBJECT

private slots:
    void everyChangeMarksAndIsUndone_data();
    void everyChangeMarksAndIsUndone();
    void featuresTheFileDoesNotKeep();
    void valuesTheControlsCannotShow_data();
    void valuesTheControlsCannotShow();
};

// Each row is one user change made through a control.
void TestNtrvEdits::everyChangeMarksAndIsUndone_data()
{
    QTest::addColumn<Action>("change");
    QTest::addRow("DHCP") << Action([](Window &f) { f.Get<QCheckBox>("cbUseDHCP")->click(); });
    QTest::addRow("ping") << Action([](Window &f) { f.Get<QCheckBox>("cbPing")->click(); });
    QTest::addRow("MAC typed") << Action([](Window &f) {
        auto *mac = f.Get<TMacEdit>("edMAC");
        mac->setFocus();
        mac->setCursorPosition(0);
        QTest::keyClicks(mac, "AB");
    });
    QTest::addRow(" + ") << Action([](Window &f) { f.Get<QPushButton>("btnNewMAC")->click(); });
    for (const char *edit : {"edIP", "edGate", "edMask"})
        QTest::addRow("%s typed", edit) << TypeIntoOctet(edit);
    QTest::addRow("server port") << Action([](Window &f) { QTest::keyClick(f.Get<QSpinBox>("sePort"), Qt::Key_Up); });
    QTest::addRow("Применить, ports") << Action([](Window &f) { f.Apply(1, 4); });
    QTest::addRow("Применить, controllers") << Action([](Window &f) { f.Apply(2, 8); });
    QTest::addRow("output chosen") << Action([](Window &f) { QVERIFY(WirePort(f.w.get(), 2, 5)); });
    QTest::addRow("[Нет]") << Action([](Window &f) { QVERIFY(WirePort(f.w.get(), 0, 0)); });
}

void TestNtrvEdits::everyChangeMarksAndIsUndone()
{
    QFETCH(Action, change);
    Window f(kWired);
    CheckUndoRoundTrip(*f.w, [&] { change(f); });
    // Undone, the grid and the fields show the saved content again.
    f.w->Document().History().undo();
    // The port shows output 0 again, and the MAC and port count are back to what kWired loaded.
    QCOMPARE(PortText(f.w.get(), 0), QStringLiteral("1к"));
    QCOMPARE(f.Get<TMacEdit>("edMAC")->MacText(), QStringLiteral("00:11:22:33:44:55"));
    QCOMPARE(f.Get<QSpinBox>("seOutCount")->value(), 8);
}

// The file has no place for the two features ("eth" and "server" are always
// written), so switching one marks nothing; it is still undone.
void TestNtrvEdits::featuresTheFileDoesNotKeep()
{
    Window f(kWired);
    auto *ethernet = f.Get<QCheckBox>("cbEthernet");
    // Checked after loading because the loaded document contains "eth".
    QVERIFY(ethernet->isChecked());
    ethernet->click();
    QVERIFY(!f.w->IsModified());
    f.w->Document().History().undo();
    QVERIFY(ethernet->isChecked());
    // Undo restores the model's feature as well as the check box.
    QVERIFY(f.w->Model().Device().Ethernet());
}

// poke handles a control without changing anything and must leave the document as loaded; type
// then changes the value. key is "group.name" or a bare top-level name.
void TestNtrvEdits::valuesTheControlsCannotShow_data()
{
    QTest::addColumn<QByteArray>("ntrv");
    QTest::addColumn<Action>("poke");
    QTest::addColumn<Action>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("loaded");
    QTest::addColumn<double>("typed");
    const Action apply = [](Window &f) { f.Get<QPushButton>("btnApply")->click(); };
    // Port 0 passes through the spin box, shown as "0", and focusing in and out of it with a click
    // and Tab must still write 0.
    QTest::addRow("server port 0") << QByteArray(R"({"ntrv":{"server":{"port":0}}})") << Action([](Window &f) {
        auto *port = f.Get<QSpinBox>("sePort");
        QCOMPARE(port->text(), QStringLiteral("0"));
        QTest::mouseClick(port, Qt::LeftButton);
        QTest::keyClick(port, Qt::Key_Tab);
    }) << Action([](Window &f) {
        QLineEdit *line = f.Get<QSpinBox>("sePort")->findChild<QLineEdit *>();
        line->selectAll();
        QTest::keyClicks(line, "80");
    }) << "server.port" << 0.0 << 80.0;
    // "Применить" without a change of the counts keeps them as loaded.
    QTest::addRow("vrs_count 3") << QByteArray(R"({"ntrv":{"vrs_count":3}})") << apply << Action([](Window &f) {
        f.Get<QSpinBox>("seVrsCount")->stepBy(-1);
        f.Get<QPushButton>("btnApply")->click();
    }) << "vrs_count" << 3.0 << 2.0;
    // Typing 10 ports and applying writes 10, while the untouched vrs_count still reads 3 as
    // loaded.
    QTest::addRow("output_count 100, vrs_count 3 kept")
        << QByteArray(R"({"ntrv":{"vrs_count":3,"output_count":100}})") << apply << Action([](Window &f) {
               QLineEdit *line = f.Get<QSpinBox>("seOutCount")->findChild<QLineEdit *>();
               line->selectAll();
               QTest::keyClicks(line, "10");
               f.Get<QPushButton>("btnApply")->click();
               QCOMPARE(f.Value(nullptr, "vrs_count"), 3.0);
           })
        << "output_count" << 100.0 << 10.0;
}

void TestNtrvEdits::valuesTheControlsCannotShow()
{
    QFETCH(QByteArray, ntrv);
    QFETCH(Action, poke);
    QFETCH(Action, type);
    QFETCH(QString, key);
    QFETCH(double, loaded);
    QFETCH(double, typed);
    // A key with no dot yields one part and is read from the top-level object.
    const QStringList path = key.split(QLatin1Char('.'));
    const QByteArray group = path.size() > 1 ? path[0].toLatin1() : QByteArray();
    const QByteArray name = path.last().toLatin1();
    Window f(ntrv.constData());
    const TJsonValue saved = f.Build();
    QCOMPARE(f.Value(group.isEmpty() ? nullptr : group.constData(), name.constData()), loaded);
    poke(f);
    // After poke the built document is equal to the one before and nothing is marked.
    QCOMPARE(f.Build(), saved);
    QVERIFY(!f.w->IsModified());
    type(f);
    QCOMPARE(f.Value(group.isEmpty() ? nullptr : group.constData(), name.constData()), typed);
    QVERIFY(f.w->IsModified());
}

QTEST_MAIN(TestNtrvEdits)
#include "tst_ntrv_edits.moc"
