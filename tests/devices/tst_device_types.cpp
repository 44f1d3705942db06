/*
 * Checks the device-type registry. It covers recognising a document's type from its root keys,
 * optionally from a given start type, and the root key of each type. It also checks the built-in
 * descriptor list and its lookups, that each model agrees with its descriptor, and registering an
 * extra type. registeredTypeComesLast changes the process-wide registry, so it is declared last;
 * QtTest runs slots in declaration order, and the earlier slots still see only the four built-in
 * types.
 */
#include "devices/device_factory.h"
#include "devices/device_types.h"
#include "support/sample_model.h"

#include <QtTest>

using namespace vrs;

namespace {

// Adds an empty object under each key, in the order given; the data rows show that this order does
// not decide the result.
TJsonValue rootWith(const QStringList &keys)
{
    TJsonValue root = TJsonValue::object();
    for (const QString &key : keys)
        root.add(key, TJsonValue::object());
    return root;
}

// A code the last test registers as its own type.
constexpr TDeviceType kExtra = TDeviceType(9);

// withDocuments alone decides whether MakeModel is set; without it CreateDeviceModel gives nothing
// for the type and its title is left out of DocumentTypeTitles.
TDeviceDescriptor ExtraType(bool withDocuments)
{
    TDeviceDescriptor type;
    type.Code = kExtra;
    type.Id = QStringLiteral("EXTRA");
    type.Title = QStringLiteral("Доп");
    type.RootKey = QStringLiteral("extra");
    if (withDocuments)
        type.MakeModel = [](const TSiteDefaults &) { return std::make_unique<TSampleModel>(); };
    return type;
}

} // namespace

class TestDeviceTypes : public QObject {
    Q_OBJECT

private slots:
    void recognize_data();
    void recognize();
    void rootKeys();
    void builtInTypes();
    void modelsMatchTheirTypes();
    void registeredTypeComesLast();
};

// The search follows registry order (VRS, PLM, NTRV, ZMT) from the start type forwards, and the
// first type whose key is present wins. For example, start NTRV with {ntrv, asudd} gives NTRV,
// start NTRV with only asudd gives none because PLM lies before the start, and start ZMT searches
// ZMT alone. Keys match case-sensitively.
void TestDeviceTypes::recognize_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("type");

    QTest::addRow("asudd") << QStringList{"asudd"} << int(dtNone) << int(dtPLM);
    QTest::addRow("ntrv") << QStringList{"ntrv"} << int(dtNone) << int(dtNTRV);
    QTest::addRow("whmeter") << QStringList{"whmeter"} << int(dtNone) << int(dtZMT);
    QTest::addRow("ntrv and asudd open as PLM") << QStringList{"ntrv", "asudd"} << int(dtNone) << int(dtPLM);
    QTest::addRow("whmeter and ntrv open as NTRV") << QStringList{"whmeter", "ntrv"} << int(dtNone) << int(dtNTRV);
    QTest::addRow("other keys ignored") << QStringList{"x", "whmeter"} << int(dtNone) << int(dtZMT);
    QTest::addRow("no key") << QStringList{"x"} << int(dtNone) << int(dtNone);
    QTest::addRow("empty") << QStringList{} << int(dtNone) << int(dtNone);
    QTest::addRow("case matters") << QStringList{"ASUDD", "Ntrv"} << int(dtNone) << int(dtNone);
    QTest::addRow("VRS starts at asudd") << QStringList{"asudd"} << int(dtVRS) << int(dtPLM);
    QTest::addRow("PLM starts at asudd") << QStringList{"ntrv", "asudd"} << int(dtPLM) << int(dtPLM);
    QTest::addRow("NTRV device is never PLM") << QStringList{"ntrv", "asudd"} << int(dtNTRV) << int(dtNTRV);
    QTest::addRow("NTRV device, only asudd") << QStringList{"asudd"} << int(dtNTRV) << int(dtNone);
    QTest::addRow("NTRV device, whmeter") << QStringList{"whmeter"} << int(dtNTRV) << int(dtZMT);
    QTest::addRow("ZMT device, only ZMT") << QStringList{"asudd", "ntrv"} << int(dtZMT) << int(dtNone);
    QTest::addRow("ZMT device") << QStringList{"asudd", "whmeter"} << int(dtZMT) << int(dtZMT);
}

void TestDeviceTypes::recognize()
{
    QFETCH(QStringList, keys);
    QFETCH(int, start);
    QFETCH(int, type);
    // The types travel as int through the data table and are cast back to TDeviceType for the
    // call.
    QCOMPARE(int(RecognizeDeviceType(rootWith(keys), TDeviceType(start))), type);
}

void TestDeviceTypes::rootKeys()
{
    QCOMPARE(RootKeyOf(dtPLM), QStringLiteral("asudd"));
    QCOMPARE(RootKeyOf(dtNTRV), QStringLiteral("ntrv"));
    QCOMPARE(RootKeyOf(dtZMT), QStringLiteral("whmeter"));
    QVERIFY(RootKeyOf(dtVRS).isEmpty());
    QVERIFY(RootKeyOf(dtNone).isEmpty());
    // A root that is not an object is recognised as no type.
    QCOMPARE(RecognizeDeviceType(TJsonValue::array()), dtNone);
}

void TestDeviceTypes::builtInTypes()
{
    QStringList ids;
    for (const TDeviceDescriptor &type : DeviceTypes())
        ids << type.Id;
    // This order is also the order RecognizeDeviceType searches in.
    QCOMPARE(ids, (QStringList{"VRS", "PLM", "NTRV", "ZMT"}));

    const TDeviceDescriptor *vrs = FindDeviceType(dtVRS);
    QVERIFY(vrs);
    QVERIFY(!vrs->HasFiles());
    QVERIFY(!vrs->HasDocuments());
    // VRS has neither files nor documents, so no model can be made for it.
    QVERIFY(!CreateDeviceModel(dtVRS, TSiteDefaults()));
    QVERIFY(!FindDeviceType(dtNone));

    QCOMPARE(FindDeviceTypeByKey(QStringLiteral("ntrv")), FindDeviceType(dtNTRV));
    QCOMPARE(FindDeviceTypeById(QStringLiteral("ZMT")), FindDeviceType(dtZMT));
    // A type without files has no key to be found by.
    QVERIFY(!FindDeviceTypeByKey(QString()));
    // Only types with documents are listed, joined by ", " with " или " before the last title.
    QCOMPARE(DocumentTypeTitles(), QStringLiteral("ПЛМ-3, НТРВ-3 или ЗМТ"));
}

void TestDeviceTypes::modelsMatchTheirTypes()
{
    // A descriptor and the model it makes must agree, or a file would be
    // recognised as one type and saved as another.
    for (const TDeviceDescriptor &type : DeviceTypes()) {
        if (!type.HasDocuments())
            continue;
        const std::unique_ptr<TDeviceModel> model = CreateDeviceModel(type.Code, TSiteDefaults());
        QVERIFY2(model, qPrintable(type.Id));
        QCOMPARE(model->DeviceType(), type.Code);
        QCOMPARE(model->RootKey(), type.RootKey);
        // A new model's own output must be recognised as its type when reading starts at that
        // type.
        QCOMPARE(RecognizeDeviceType(model->BuildJSON(), type.Code), type.Code);
    }
}

void TestDeviceTypes::registeredTypeComesLast()
{
    // Registered without a model, so it gets a descriptor but offers no documents.
    RegisterDeviceType(ExtraType(false));
    const TDeviceDescriptor *extra = FindDeviceType(kExtra);
    QVERIFY(extra);
    // A newly registered type is appended after the built-in ones.
    QCOMPARE(&DeviceTypes().back(), extra);
    // The built-in keys still come first; the new one is found on its own
    // and where a read of its type starts.
    QCOMPARE(RecognizeDeviceType(rootWith({"extra", "whmeter"})), dtZMT);
    QCOMPARE(RecognizeDeviceType(rootWith({"extra"})), kExtra);
    QCOMPARE(RecognizeDeviceType(rootWith({"asudd", "extra"}), kExtra), kExtra);
    QCOMPARE(RecognizeDeviceType(rootWith({"asudd"}), kExtra), dtNone);
    // Without a model it has no documents to offer.
    QCOMPARE(DocumentTypeTitles(), QStringLiteral("ПЛМ-3, НТРВ-3 или ЗМТ"));
    QVERIFY(!CreateDeviceModel(kExtra, TSiteDefaults()));

    // Registered again: replaced where it stands, so what refers to it
    // sees the new entry.
    RegisterDeviceType(ExtraType(true));
    // The pointer found before is still the same entry and the count stays at five (four built-in
    // plus this one), so registering a code again replaces its entry in place.
    QCOMPARE(FindDeviceType(kExtra), extra);
    QCOMPARE(int(DeviceTypes().size()), 5);
    QVERIFY(CreateDeviceModel(kExtra, TSiteDefaults()));
    // With a model the new title joins the list and takes the last place before " или ".
    QCOMPARE(DocumentTypeTitles(), QStringLiteral("ПЛМ-3, НТРВ-3, ЗМТ или Доп"));
}

QTEST_GUILESS_MAIN(TestDeviceTypes)
#include "tst_device_types.moc"
