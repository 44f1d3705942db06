// One binding of a field to the model, for every kind of field the windows
// use: the field shows exactly what the model holds, and what the user
// changes (also through the accessibility interface) reaches the model as
// one undo step.
#include "document/document.h"
#include "ui/field_bindings.h"
#include "ui/ip_address_edit.h"
#include "ui/limit_spin_box.h"
#include "ui/mac_edit.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace vrs;

namespace {

// A flat model with one member per bound control; the defaults are the values the tests expect the
// fields to show first.
struct TFieldsModel : TValueModel<TFieldsModel> {
    QString Text = QStringLiteral("текст");
    int Number = 5;
    bool Flag = false;
    bool Group = true;
    int Item = 0;
    int Option = 0;
    quint32 Address = 0x0A000001;
    QString Mac = QStringLiteral("00:00:00:00:00:00");

    TDeviceType DeviceType() const override { return dtZMT; }
    QString RootKey() const override { return QStringLiteral("fields"); }
    // Collects all members into one object stored under the key from RootKey(); the address is
    // written as unsigned.
    TJsonValue BuildJSON() const override
    {
        TJsonValue body = TJsonValue::object();
        body.add(QStringLiteral("text"), Text);
        body.add(QStringLiteral("number"), Number);
        body.add(QStringLiteral("flag"), Flag);
        body.add(QStringLiteral("group"), Group);
        body.add(QStringLiteral("item"), Item);
        body.add(QStringLiteral("option"), Option);
        body.add(QStringLiteral("address"), unsigned(Address));
        body.add(QStringLiteral("mac"), Mac);
        TJsonValue root = TJsonValue::object();
        root.add(RootKey(), body);
        return root;
    }
    // Every load is refused.
    bool LoadJSON(const TJsonValue &, QString *) override { return false; }
};

// The fields of a window, bound to one document.
struct Form {
    QWidget window;
    // Declared before fields so it is constructed first, since fields is initialized from it and
    // C++ initializes members in declaration order.
    TDocument document{[] { return std::make_unique<TFieldsModel>(); }};
    TFieldBindings fields{document};
    QLineEdit *edText = new QLineEdit(&window);
    TLimitSpinBox *seNumber = new TLimitSpinBox(&window);
    QCheckBox *cbFlag = new QCheckBox(QStringLiteral("Флажок"), &window);
    QGroupBox *gbGroup = new QGroupBox(QStringLiteral("Группа"), &window);
    QComboBox *cbItem = new QComboBox(&window);
    // The radio buttons get ids 0 and 1, so Option matches the checked id; an Option of -1 leaves
    // both unchecked.
    QButtonGroup options;
    QRadioButton *rbFirst = new QRadioButton(QStringLiteral("Первый"), &window);
    QRadioButton *rbSecond = new QRadioButton(QStringLiteral("Второй"), &window);
    TIPAddressEdit *edAddress = new TIPAddressEdit(&window);
    TMacEdit *edMac = new TMacEdit(&window);

    Form()
    {
        gbGroup->setCheckable(true);
        cbItem->addItems({QStringLiteral("a"), QStringLiteral("b")});
        options.addButton(rbFirst, 0);
        options.addButton(rbSecond, 1);
        // Limits of 1 to 8, while the model may hold 40, as numberOutsideTheLimits uses.
        seNumber->SetLimits(1, 8);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{edText, seNumber, cbFlag, gbGroup, cbItem, rbFirst,
                                                           rbSecond, edAddress, edMac})
            layout->addWidget(w);

        auto bind = fields.For<TFieldsModel>();
        // The third argument, 10, is the typing limit that typingLimitKeepsWhatWasShown checks.
        bind.Text(edText, [](auto &m) -> auto & { return m.Text; }, 10);
        bind.Number(seNumber, [](auto &m) -> auto & { return m.Number; });
        bind.Check(cbFlag, [](auto &m) -> auto & { return m.Flag; });
        // The Via forms take separate read and write functions instead of a reference to the
        // member.
        bind.CheckVia(gbGroup, [](const TFieldsModel &m) { return m.Group; },
                      [](TFieldsModel &m, bool on) { m.Group = on; });
        bind.ChoiceVia(cbItem, [](const TFieldsModel &m) { return m.Item; },
                       [](TFieldsModel &m, int i) { m.Item = i; });
        bind.ChoiceVia(&options, [](const TFieldsModel &m) { return m.Option; },
                       [](TFieldsModel &m, int i) { m.Option = i; });
        bind.AddressVia(edAddress, [](const TFieldsModel &m) { return m.Address; },
                        [](TFieldsModel &m, quint32 a) { m.Address = a; });
        bind.MacVia(edMac, [](const TFieldsModel &m) { return m.Mac; },
                    [](TFieldsModel &m, const QString &mac) { m.Mac = mac; });
        // Every content change, undo included, reshows all fields from the model.
        QObject::connect(&document, &TDocument::ContentChanged, &fields, &TFieldBindings::Show);
        // The first showing is called by hand, since no change has fired yet.
        fields.Show();
        window.show();
    }

    const TFieldsModel &Model() const { return static_cast<const TFieldsModel &>(document.Model()); }
    // Wraps the edit in a single document Change, so each call makes one history step.
    void Set(const std::function<void(TFieldsModel &)> &edit)
    {
        document.Change([&edit](TDeviceModel &m) { edit(static_cast<TFieldsModel &>(m)); });
    }
};

using Action = std::function<void(Form &)>;
using Check = std::function<bool(const Form &)>;

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Check)

class TestFieldBindings : public QObject {
    Q_OBJECT

private slots:
    void fieldsShowTheModel();
    void userChanges_data();
    void userChanges();
    void typingLimitKeepsWhatWasShown();
    void numberOutsideTheLimits();
};

// Showing stores nothing: no step, no mark, however often.
void TestFieldBindings::fieldsShowTheModel()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.edText->text(), QStringLiteral("текст"));
    QCOMPARE(f.seNumber->value(), 5);
    QVERIFY(f.gbGroup->isChecked());
    QVERIFY(f.rbFirst->isChecked());
    QCOMPARE(f.edAddress->Text(), QStringLiteral("10.0.0.1"));
    // One Set changes four members; an Option of -1 must uncheck both radio buttons.
    f.Set([](TFieldsModel &m) {
        m.Text = QStringLiteral("другой");
        m.Flag = true;
        m.Option = -1;
        m.Mac = QStringLiteral("02:AB:00:00:00:01");
    });
    QCOMPARE(f.edText->text(), QStringLiteral("другой"));
    QVERIFY(f.cbFlag->isChecked());
    QVERIFY(!f.rbFirst->isChecked() && !f.rbSecond->isChecked());
    QCOMPARE(f.edMac->MacText(), QStringLiteral("02:AB:00:00:00:01"));
    // Showing the new values added no step: the only entry is the Set itself.
    QCOMPARE(f.document.History().count(), 1);
    f.document.History().undo();
    QCOMPARE(f.edText->text(), QStringLiteral("текст"));
    QVERIFY(f.rbFirst->isChecked());
    // Undo moves back in the stack without removing the step, so count stays 1; the content is
    // back to the start and the mark clears.
    QCOMPARE(f.document.History().count(), 1);
    QVERIFY(!f.document.IsModified());
}

void TestFieldBindings::userChanges_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Check>("stored");
    // Each row acts as a user would and checks one model member; userChanges then undoes the
    // action and checks every field.
    QTest::addRow("typing") << Action([](Form &f) {
        f.edText->setFocus();
        f.edText->end(false);
        QTest::keyClicks(f.edText, "ab");
    })
                            << Check([](const Form &f) { return f.Model().Text == QStringLiteral("текстab"); });
    QTest::addRow("text set by the accessibility interface") << Action([](Form &f) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(f.edText);
        // Replaces characters 0 to 4, which is the whole five-character default text.
        face->editableTextInterface()->replaceText(0, 5, QStringLiteral("диктовка"));
    }) << Check([](const Form &f) { return f.Model().Text == QStringLiteral("диктовка"); });
    QTest::addRow("value set by the accessibility interface") << Action([](Form &f) {
        QAccessible::queryAccessibleInterface(f.edText)->setText(QAccessible::Value, QStringLiteral("форма"));
    }) << Check([](const Form &f) { return f.Model().Text == QStringLiteral("форма"); });
    QTest::addRow("spin arrow") << Action([](Form &f) { QTest::keyClick(f.seNumber, Qt::Key_Up); })
                                << Check([](const Form &f) { return f.Model().Number == 6; });
    QTest::addRow("check box") << Action([](Form &f) { QTest::keyClick(f.cbFlag, Qt::Key_Space); })
                               << Check([](const Form &f) { return f.Model().Flag; });
    QTest::addRow("group check mark") << Action([](Form &f) { f.gbGroup->setChecked(false); })
                                      << Check([](const Form &f) { return !f.Model().Group; });
    QTest::addRow("drop-down") << Action([](Form &f) { f.cbItem->setCurrentIndex(1); })
                               << Check([](const Form &f) { return f.Model().Item == 1; });
    QTest::addRow("option") << Action([](Form &f) { f.rbSecond->click(); })
                            << Check([](const Form &f) { return f.Model().Option == 1; });
    QTest::addRow("address") << Action([](Form &f) {
        f.edAddress->OctetEdit(3)->setFocus();
        f.edAddress->OctetEdit(3)->selectAll();
        // Octet 3 is the lowest byte: typing 77 over its 01 gives 0x0A00004D, since 77 is 0x4D.
        QTest::keyClicks(f.edAddress->OctetEdit(3), "77");
    }) << Check([](const Form &f) { return f.Model().Address == 0x0A00004D; });
    QTest::addRow("MAC") << Action([](Form &f) {
        f.edMac->setFocus();
        f.edMac->setCursorPosition(0);
        // Typing at position 0 writes the first two hex digits, turning 00 into AB.
        QTest::keyClicks(f.edMac, "AB");
    }) << Check([](const Form &f) { return f.Model().Mac == QStringLiteral("AB:00:00:00:00:00"); });
}

void TestFieldBindings::userChanges()
{
    QFETCH(Action, action);
    QFETCH(Check, stored);
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Snapshot of the content before the action, compared after the undo.
    const TJsonValue saved = *f.document.Content();
    action(f);
    QVERIFY(stored(f));
    QVERIFY(f.document.IsModified());
    // Exactly one step per user action, however many keys it took (two in the typing row).
    QCOMPARE(f.document.History().count(), 1);
    f.document.History().undo();
    // After the undo, the whole content and every field must equal the start, so an action may not
    // touch any other member.
    QCOMPARE(*f.document.Content(), saved);
    QCOMPARE(f.edText->text(), QStringLiteral("текст"));
    QCOMPARE(f.seNumber->value(), 5);
    QVERIFY(!f.cbFlag->isChecked());
    QVERIFY(f.gbGroup->isChecked());
    QCOMPARE(f.cbItem->currentIndex(), 0);
    QVERIFY(f.rbFirst->isChecked());
    QCOMPARE(f.edAddress->Address(), 0x0A000001u);
    QCOMPARE(f.edMac->MacText(), QStringLiteral("00:00:00:00:00:00"));
}

// A loaded text past the typing limit is shown whole and kept; typing may
// shorten it but never lengthen it past the limit.
void TestFieldBindings::typingLimitKeepsWhatWasShown()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QString loaded = QStringLiteral("длинный текст");  // 13 characters, limit 10
    f.Set([&loaded](TFieldsModel &m) { m.Text = loaded; });
    QCOMPARE(f.edText->text(), loaded);
    f.edText->setFocus();
    f.edText->end(false);
    // At 13 characters, already past the limit of 10, the X is refused and the model keeps the
    // loaded text.
    QTest::keyClick(f.edText, Qt::Key_X);
    QCOMPARE(f.edText->text(), loaded);
    QCOMPARE(f.Model().Text, loaded);
    QTest::keyClick(f.edText, Qt::Key_Backspace);
    // Shortening is allowed: the remaining 12 characters are stored.
    QCOMPARE(f.Model().Text, loaded.left(12));
    QTest::keyClick(f.edText, Qt::Key_X);
    // Still 12 characters, above 10, so the X is refused again.
    QCOMPARE(f.Model().Text, loaded.left(12));
    f.edText->clear();
    QTest::keyClicks(f.edText, "0123456789ab");
    // Starting from empty, typing twelve characters stops at ten.
    QCOMPARE(f.Model().Text, QStringLiteral("0123456789"));
}

// A number outside the spin edit's limits is shown and kept until the user
// changes it; a step takes it inside.
void TestFieldBindings::numberOutsideTheLimits()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.Set([](TFieldsModel &m) { m.Number = 40; });
    QCOMPARE(f.seNumber->text(), QStringLiteral("40"));
    f.seNumber->setFocus();
    // Neither interpretText nor leaving with Tab may pull 40 into range: the history still holds
    // only the Set step.
    f.seNumber->interpretText();
    QTest::keyClick(f.seNumber, Qt::Key_Tab);
    QCOMPARE(f.Model().Number, 40);
    QCOMPARE(f.document.History().count(), 1);
    QTest::keyClick(f.seNumber, Qt::Key_Down);
    // One step down from 40 lands on the upper limit, 8.
    QCOMPARE(f.Model().Number, 8);
    // Typed: only what the limits allow.
    QLineEdit *line = f.seNumber->findChild<QLineEdit *>();
    line->selectAll();
    QTest::keyClicks(line, "40");
    // Typing 4 is accepted, then the 0 would make 40, which lies outside 1 to 8, so it is refused
    // and 4 is stored.
    QCOMPARE(f.Model().Number, 4);
    // Stepped and typed into without leaving: one step.
    QCOMPARE(f.document.History().count(), 2);
    f.document.History().undo();
    // One undo reverses both the arrow step and the typing, giving back 40 both shown and stored.
    QCOMPARE(f.seNumber->value(), 40);
    QCOMPARE(f.Model().Number, 40);
}

QTEST_MAIN(TestFieldBindings)
#include "tst_field_bindings.moc"
