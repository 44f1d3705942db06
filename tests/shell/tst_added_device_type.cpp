// A device type that the program does not ship, described and given a
// window in this file alone, as a new type's own folder would: the main
// window, the recognition of files and a document's way to a file and back
// must find it without a line written anywhere else.
#include "main_window_rig.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_types.h"
#include "devices/zmt/gui/zmt_window.h"
#include "document/document.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"
#include "ui/field_bindings.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

using namespace vrs;

namespace {

// The new type's code, shared by the descriptor, the model and the window, and compared against
// launcher calls and open documents.
constexpr TDeviceType dtGauge = TDeviceType(7);
const QString kGaugeKey = QStringLiteral("gauge");

// Builds an object holding one "gauge" member with name and limit. Model, launcher checks and file
// checks all use it, so expected data matches byte for byte through PrintCompact.
TJsonValue GaugeRoot(const QString &name, int limit)
{
    TJsonValue body = TJsonValue::object();
    body.add(QStringLiteral("name"), name);
    body.add(QStringLiteral("limit"), limit);
    TJsonValue root = TJsonValue::object();
    root.add(kGaugeKey, body);
    return root;
}

// A level gauge: a name and a limit.
class TGaugeModel : public TValueModel<TGaugeModel> {
public:
    QString Name = QStringLiteral("Уровень");
    int Limit = 10;

    TDeviceType DeviceType() const override { return dtGauge; }
    QString RootKey() const override { return kGaugeKey; }

    TJsonValue BuildJSON() const override { return GaugeRoot(Name, Limit); }

    // Fails with a message when the gauge object or a string name is missing. A missing limit
    // keeps the current Limit, and a present one is truncated to int.
    bool LoadJSON(const TJsonValue &root, QString *message) override
    {
        const TJsonValue *body = root.find(kGaugeKey);
        const TJsonValue *name = body ? body->find(QStringLiteral("name")) : nullptr;
        if (!name || !name->isString()) {
            *message = QStringLiteral("Некорректная конфигурация");
            return false;
        }
        Name = name->string();
        if (const TJsonValue *limit = body->find(QStringLiteral("limit")))
            Limit = int(limit->number());
        return true;
    }
};

// Id forms the object names of the new type's actions and menus, such as actNewGAUGE and
// mniDevGAUGE, which menusOfferIt looks up. The texts become the action's label, status tip and
// device-menu title.
TDeviceDescriptor GaugeDeviceType()
{
    TDeviceDescriptor type;
    type.Code = dtGauge;
    type.Id = QStringLiteral("GAUGE");
    type.Title = QStringLiteral("УР-1");
    type.NewEntry = QStringLiteral("&УР-1");
    type.NewHint = QStringLiteral("Новая конфигурация УР-1");
    type.DeviceMenu = QStringLiteral("У&Р-1");
    type.RootKey = kGaugeKey;
    // Every new document starts from the defaults of TGaugeModel; the site defaults are ignored.
    type.MakeModel = [](const TSiteDefaults &) { return std::make_unique<TGaugeModel>(); };
    return type;
}

class TfmConfGauge : public TfmBaseMDI {
public:
    explicit TfmConfGauge(ModelFactory factory)
        : TfmBaseMDI(dtGauge, QStringLiteral("Уровнемер"), std::move(factory))
    {
        edName = new QLineEdit(Client());
        edName->setObjectName(QStringLiteral("edName"));
        auto *layout = new QVBoxLayout(Client());
        layout->addWidget(edName);
        // Binds edName to Name both ways: the getter fills the field, and the setter stores what
        // is typed, as the written JSON in newDocumentAndDeviceCommands shows.
        Fields().For<TGaugeModel>().TextVia(
            edName, [](const TGaugeModel &m) { return m.Name; },
            [](TGaugeModel &m, const QString &text) { m.Name = text; });
        ShowDocument();
    }

    // The static_cast holds because the document's model comes from the factory, which makes a
    // TGaugeModel.
    const TGaugeModel &Model() const { return static_cast<const TGaugeModel &>(Document().Model()); }

    QLineEdit *edName;
};

// Pairs the type code with the window's caption and a factory that builds the window around a
// model factory.
TDocumentType GaugeDocumentType()
{
    return {dtGauge, QStringLiteral("Уровнемер"),
            [](ModelFactory factory) { return new TfmConfGauge(std::move(factory)); }};
}

// Submenus are named by the menu's object name, other entries by the action's, so both kinds
// compare in one list.
QStringList Names(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names << (action->menu() ? action->menu()->objectName() : action->objectName());
    return names;
}

} // namespace

class TestAddedDeviceType : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    // Registered once, before any main window exists, so every window the tests create finds the
    // type.
    void initTestCase() { RegisterDeviceType(GaugeDeviceType()); }
    // Only ZMT and gauge windows are given, which is why the PLM and VRS actions are checked as
    // disabled.
    void init() { QVERIFY(CreateMainWindow({ZmtDocumentType(), GaugeDocumentType()})); }
    void cleanup() { DestroyMainWindow(); }

    void menusOfferIt();
    void newDocumentAndDeviceCommands();
    void filesOpenAsItAndRoundTrip_data();
    void filesOpenAsItAndRoundTrip();
    void fileOfNoTypeNamesIt();

private:
    QAction *Action(const QString &name) const { return w->findChild<QAction *>(name); }
    // dynamic_cast yields null when no document is active or the active one is not a gauge.
    TfmConfGauge *ActiveGauge() const { return dynamic_cast<TfmConfGauge *>(w->ActiveDocument()); }
};

void TestAddedDeviceType::menusOfferIt()
{
    // After the built-in types, in both places the new-document menu is.
    auto *pmDevice = w->findChild<QMenu *>(QStringLiteral("pmDevice"));
    QCOMPARE(Names(pmDevice->actions()),
             (QStringList{"actNewVRS", "actNewPLM", "actNewNTRV", "actNewZMT", "actNewGAUGE"}));
    auto *fileMenu = w->findChild<QMenu *>(QStringLiteral("mniNewConf"));
    QCOMPARE(Names(fileMenu->actions()),
             (QStringList{"actNewVRSCopy", "actNewPLMCopy", "actNewNTRVCopy", "actNewZMTCopy",
                          "actNewGAUGECopy"}));
    QAction *newGauge = Action(QStringLiteral("actNewGAUGE"));
    QCOMPARE(newGauge->text(), QStringLiteral("&УР-1"));
    QCOMPARE(newGauge->statusTip(), QStringLiteral("Новая конфигурация УР-1"));
    QVERIFY(newGauge->isEnabled());
    QVERIFY(Action(QStringLiteral("actNewGAUGECopy"))->isEnabled());
    // Types whose window this run does not have stay disabled; VRS always.
    QVERIFY(!Action(QStringLiteral("actNewPLM"))->isEnabled());
    QVERIFY(!Action(QStringLiteral("actNewVRS"))->isEnabled());

    // Its submenu of "Устройство" comes before the firmware update.
    auto *device = w->findChild<QMenu *>(QStringLiteral("mniDevice"));
    const QStringList entries = Names(device->actions());
    QCOMPARE(entries.mid(0, 6), (QStringList{"mniDevVRS", "mniDevPLM", "mniDevNTRV", "mniDevZMT",
                                             "mniDevGAUGE", "actDevRefirmware"}));
    auto *gaugeMenu = w->findChild<QMenu *>(QStringLiteral("mniDevGAUGE"));
    QCOMPARE(gaugeMenu->title(), QStringLiteral("У&Р-1"));
    QVERIFY(gaugeMenu->menuAction()->isEnabled());
    QCOMPARE(Names(gaugeMenu->actions()),
             (QStringList{"actDevConfGAUGEWrite", "actDevConfGAUGERead"}));
    // With no document open, writing the gauge's configuration is disabled while reading stays
    // enabled.
    QVERIFY(!Action(QStringLiteral("actDevConfGAUGEWrite"))->isEnabled());
    QVERIFY(Action(QStringLiteral("actDevConfGAUGERead"))->isEnabled());
}

void TestAddedDeviceType::newDocumentAndDeviceCommands()
{
    Action(QStringLiteral("actNewGAUGE"))->trigger();
    TfmConfGauge *doc = ActiveGauge();
    QVERIFY(doc);
    QCOMPARE(w->DeviceType(), dtGauge);
    QCOMPARE(doc->ShownCaption(), QStringLiteral("Уровнемер"));
    QVERIFY(Action(QStringLiteral("actDevConfGAUGEWrite"))->isEnabled());
    QVERIFY(!Action(QStringLiteral("actDevConfZMTWrite"))->isEnabled());

    // Typing " 2" at the end of the default name gives "Уровень 2"; the limit keeps its default
    // 10.
    QTest::keyClick(doc->edName, Qt::Key_End);
    QTest::keyClicks(doc->edName, QStringLiteral(" 2"));
    Action(QStringLiteral("actDevConfGAUGEWrite"))->trigger();
    QCOMPARE(launcher->calls.size(), 1);
    QCOMPARE(launcher->calls[0].type, dtGauge);
    QCOMPARE(launcher->calls[0].mode, pmWriteConfig);
    QCOMPARE(launcher->calls[0].json, PrintCompact(GaugeRoot(QStringLiteral("Уровень 2"), 10)));

    // A read of the type starts at its own member, past the built-in ones,
    // and reloads the open document.
    TJsonValue set = GaugeRoot(QStringLiteral("С устройства"), 3);
    // The device answer also holds a ZMT member beside the gauge one. The queued Discard answers
    // the save question about the edited document.
    set.add(QStringLiteral("whmeter"), TJsonValue::object());
    launcher->answer = PrintCompact(set);
    prompt->saveAnswers << Prompt::SaveAnswer::Discard;
    Action(QStringLiteral("actDevConfGAUGERead"))->trigger();
    QCOMPARE(launcher->calls.size(), 2);
    QCOMPARE(launcher->calls[1].type, dtGauge);
    QCOMPARE(launcher->calls[1].mode, pmReadConfig);
    // The read reloads the open document instead of adding one, taking the gauge member's name and
    // limit 3.
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(doc->Model().Name, QStringLiteral("С устройства"));
    QCOMPARE(doc->Model().Limit, 3);
}

void TestAddedDeviceType::filesOpenAsItAndRoundTrip_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("type");

    QTest::addRow("its key alone") << QStringList{"gauge"} << int(dtGauge);
    // With both keys present the file opens as ZMT, not as the gauge.
    QTest::addRow("a built-in key first") << QStringList{"gauge", "whmeter"} << int(dtZMT);
}

void TestAddedDeviceType::filesOpenAsItAndRoundTrip()
{
    QFETCH(QStringList, keys);
    QFETCH(int, type);

    const TJsonValue gauge = GaugeRoot(QStringLiteral("Резервуар №2"), 42);
    TJsonValue root = TJsonValue::object();
    for (const QString &key : keys)
        root.add(key, key == kGaugeKey ? *gauge.find(kGaugeKey) : *ZmtRoot("Счётчик").find(key));
    const QString file = Path(QStringLiteral("in.vr5"));
    QString error;
    QVERIFY2(WriteConfigFile(file, root, &error), qPrintable(error));

    w->OpenFile(file);
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(int(w->ActiveDocument()->DocumentType()), type);
    // A file opened as ZMT is not saved back here.
    if (type != dtGauge)
        return;
    QCOMPARE(ActiveGauge()->Model().Name, QStringLiteral("Резервуар №2"));

    // Saved again, the file holds what was opened.
    const QString saved = Path(QStringLiteral("out.vr5"));
    w->SaveActiveDocument(saved);
    TJsonValue back;
    QVERIFY2(ReadConfigFile(saved, &back, &error), qPrintable(error));
    // The saved root must equal the gauge root exactly, with no member added or lost.
    QCOMPARE(back, gauge);
    QVERIFY(!w->ActiveDocument()->IsModified());
}

void TestAddedDeviceType::fileOfNoTypeNamesIt()
{
    const QString file = Path(QStringLiteral("other.vr5"));
    QString error;
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("other"), TJsonValue::object());
    QVERIFY2(WriteConfigFile(file, root, &error), qPrintable(error));
    // Opening a file with no known member must throw ECommandError, whose message lists every
    // registered type, the new one included.
    try {
        w->OpenFile(file);
        QFAIL("a file of no known type was opened");
    } catch (const ECommandError &e) {
        QVERIFY2(e.Message().endsWith(QStringLiteral("в нём нет настроек ПЛМ-3, НТРВ-3, ЗМТ или УР-1.")),
                 qPrintable(e.Message()));
    }
    // The failed open leaves no document behind.
    QVERIFY(w->Documents().isEmpty());
}

QTEST_MAIN(TestAddedDeviceType)
#include "tst_added_device_type.moc"
