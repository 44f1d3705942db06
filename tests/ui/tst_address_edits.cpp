/*
 * Tests TIPAddressEdit and TMacEdit by feeding them values and simulated key presses. The IP edit
 * has four octet line edits, reached through OctetEdit, and moves focus between them as digits and
 * dots are typed. The tests check its value, its text, and when AddressChanged and editingFinished
 * fire. The MAC edit is one line edit whose MacText is read after typing.
 */
#include "ui/ip_address_edit.h"
#include "ui/mac_edit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace vrs;

class TestAddressEdits : public QObject {
    Q_OBJECT

private slots:
    void addressRoundTrip_data();
    void addressRoundTrip();
    void typing_data();
    void typing();
    void editingFinishedOnlyWhenLeavingTheControl();
    void macTyping_data();
    void macTyping();
};

void TestAddressEdits::addressRoundTrip_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("text");
    // Address keeps the first octet in the top byte: 0xC0A80164 splits into C0, A8, 01, 64, that
    // is 192.168.1.100.
    QTest::addRow("first octet most significant") << 0x0A000001u << "10.0.0.1";
    QTest::addRow("all ones") << 0xFFFFFFFFu << "255.255.255.255";
    QTest::addRow("zero") << 0u << "0.0.0.0";
    QTest::addRow("mixed") << 0xC0A80164u << "192.168.1.100";
}

void TestAddressEdits::addressRoundTrip()
{
    QFETCH(quint32, address);
    QFETCH(QString, text);
    TIPAddressEdit edit;
    QSignalSpy changed(&edit, &TIPAddressEdit::AddressChanged);
    edit.SetAddress(address);
    QCOMPARE(edit.Address(), address);
    QCOMPARE(edit.Text(), text);
    // A fresh edit already holds zero, so SetAddress(0) changes nothing and emits no
    // AddressChanged; every other row emits it once.
    QCOMPARE(changed.size(), address == 0 ? 0 : 1);
}

void TestAddressEdits::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("text");
    QTest::addRow("dots move on") << "10.1.2.3" << true << "10.1.2.3";
    QTest::addRow("a third digit moves on") << "192168001002" << true << "192.168.1.2";
    QTest::addRow("past 255 is 255") << "300.1.1.1" << true << "255.1.1.1";
    QTest::addRow("letters are refused") << "1a.b2.3.4" << true << "1.2.3.4";
    // A new edit shows 0.0.0.0: the dot after a third digit must not skip
    // the field the digit moved on to.
    QTest::addRow("dotted, over 0.0.0.0") << "192.168.7.20" << false << "192.168.7.20";
    QTest::addRow("mask, over 0.0.0.0") << "255.255.255.0" << false << "255.255.255.0";
    QTest::addRow("short octets, over 0.0.0.0") << "10.1.2.3" << false << "10.1.2.3";
}

void TestAddressEdits::typing()
{
    QFETCH(QString, keys);
    QFETCH(bool, cleared);
    QFETCH(QString, text);
    TIPAddressEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.activateWindow();
    for (int i = 0; i < 4; ++i)
        if (cleared)
            edit.OctetEdit(i)->clear();
    edit.OctetEdit(0)->setFocus();
    edit.OctetEdit(0)->selectAll();
    // Keys go one at a time to whichever widget has focus, since the edit moves focus to the next
    // octet while typing.
    for (const QChar c : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QCOMPARE(edit.Text(), text);
}

void TestAddressEdits::editingFinishedOnlyWhenLeavingTheControl()
{
    QWidget window;
    auto *edit = new TIPAddressEdit(&window);
    auto *other = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QSignalSpy finished(edit, &TIPAddressEdit::editingFinished);
    edit->OctetEdit(0)->setFocus();
    // Moving between octets inside the control is not leaving it, so editingFinished stays silent
    // until focus goes to the other line edit.
    edit->OctetEdit(2)->setFocus();
    QCOMPARE(finished.size(), 0);
    // An emptied field reads 0 once left.
    edit->OctetEdit(2)->clear();
    other->setFocus();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(edit->OctetEdit(2)->text(), QStringLiteral("0"));
}

void TestAddressEdits::macTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("mac");
    QTest::addRow("upper case") << "0a1b2c3d4e5f" << "0A:1B:2C:3D:4E:5F";
    QTest::addRow("non-hex keys ignored") << "zz12g34" << "12:34:00:00:00:00";
    QTest::addRow("nothing typed") << "" << "00:00:00:00:00:00";
}

void TestAddressEdits::macTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, mac);
    TMacEdit edit;
    QCOMPARE(edit.MacText(), QStringLiteral("00:00:00:00:00:00"));
    // 17 characters are six two-digit hex groups and five colons.
    QCOMPARE(edit.maxLength(), 17);
    // Typing starts at the first digit and overwrites the zeros, so unfilled groups stay 00 and
    // non-hex keys are dropped without using a position.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.MacText(), mac);
}

QTEST_MAIN(TestAddressEdits)
#include "tst_address_edits.moc"
