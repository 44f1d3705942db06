// The PLM window in the main window: new documents, files, and its device
// commands end to end through the real programmer window and the simulated
// device.
#include "progwin_bench.h"

#include "appsettings/settings.h"
#include "config/config_file.h"
#include "config/json.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/plm/gui/sensor_lists.h"
#include "devices/zmt/gui/zmt_window.h"
#include "programmer/prog_settings.h"
#include "shell/main_window.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vrs;

namespace {

// This is a set holding only a "whmeter" member, with no "asudd" member.
const QByteArray kZmtMember = R"({"whmeter":{"en":true,"name":"Щит 1","id":7}})";

// The configuration set the device holds now.
TJsonValue DeviceSet(const ListedDevice &dev)
{
    // If the device's text does not parse, an empty value comes back, so the comparisons that
    // follow fail instead of crashing.
    const std::optional<TJsonValue> set = Parse(dev.device->State().InspectConfig().text);
    return set ? *set : TJsonValue();
}

QString Title(const TfmConfPLM *doc)
{
    return doc->Model().General().ObjectTitle;
}

} // namespace

class TstPlmDevice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newPlmDocument();
    void plmFileOpensOrReloadsThePlmWindow();
    void writeButtonKeepsOtherMembers();
    void readButtonReplacesThisWindowOnly();
    void readFromTheMainWindowOpensOrReloads();
    void plmReadFallsBackToOtherMembers();
    void cancelledReadChangesNothing();
    void refusedReadIsReportedAndChangesNothing();

private:
    TfmConfPLM *NewPlm(const QString &title);
    // The action is looked up by object name; it is null if the main window has none by that name.
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    QList<TfmConfPLM *> PlmDocuments() const;

    std::unique_ptr<TProgSettings> FProgSettings;
    std::unique_ptr<QTemporaryDir> dir;
    TfmMain *w = nullptr;
    TProgrammerWindowLauncher *launcher = nullptr;
    LauncherUser user;
    ScriptedPrompt *mainPrompt = nullptr;
};

void TstPlmDevice::initTestCase()
{
    FProgSettings = std::make_unique<TProgSettings>(QDir::home().filePath(QStringLiteral("bprog.ini")));
}

void TstPlmDevice::init()
{
    dir = std::make_unique<QTemporaryDir>();
    w = new TfmMain(std::make_unique<TSettings>(dir->filePath(QStringLiteral("settings.xml"))));
    auto prompt = std::make_unique<ScriptedPrompt>();
    // The raw pointer is taken before ownership moves to the main window and stays valid until
    // cleanup deletes the window.
    mainPrompt = prompt.get();
    w->SetPrompt(std::move(prompt));
    auto l = std::make_unique<TProgrammerWindowLauncher>(w, &w->Settings());
    // The launcher is kept the same way, so a test can set its window hook later.
    launcher = l.get();
    user = LauncherUser();
    user.Attach(*launcher);
    w->SetProgrammerLauncher(std::move(l));
    w->RegisterDocumentType(PlmDocumentType());
    // Both types are registered, so a PLM read can fall back to a ZMT window.
    w->RegisterDocumentType(ZmtDocumentType());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TstPlmDevice::cleanup()
{
    delete w;
    w = nullptr;
}

QList<TfmConfPLM *> TstPlmDevice::PlmDocuments() const
{
    QList<TfmConfPLM *> docs;
    // Only the PLM windows are kept out of all the open documents.
    for (TfmBaseMDI *doc : w->Documents())
        if (auto *plm = qobject_cast<TfmConfPLM *>(doc))
            docs << plm;
    return docs;
}

TfmConfPLM *TstPlmDevice::NewPlm(const QString &title)
{
    Action("actNewPLM")->trigger();
    // If the new active document is not a PLM window, null is returned and no title is set.
    auto *doc = qobject_cast<TfmConfPLM *>(w->ActiveDocument());
    if (doc)
        doc->findChild<QLineEdit *>(QStringLiteral("edObjectTitle"))->setText(title);
    return doc;
}

void TstPlmDevice::newPlmDocument()
{
    QVERIFY(Action("actNewPLM")->isEnabled());
    TfmConfPLM *doc = NewPlm(QStringLiteral("Новый"));
    QVERIFY(doc);
    // Named by its type; the title set marks it; it uses no channel yet.
    QCOMPARE(doc->ShownCaption(), QStringLiteral("Конфигурация ПЛМ* (ошибок: 1)"));
    QCOMPARE(doc->DocumentType(), dtPLM);
    // The write action follows the active PLM document.
    QApplication::processEvents();
    QVERIFY(Action("actDevConfPLMWrite")->isEnabled());
}

void TstPlmDevice::plmFileOpensOrReloadsThePlmWindow()
{
    const QString file = dir->filePath(QStringLiteral("crossing.vr5"));
    QString error;
    // The file holds only an "asudd" member, with a name and Ethernet switched on.
    QVERIFY(WriteConfigFile(file, *Parse(QByteArray(R"({"asudd":{"name":"Из файла","eth":{"en":true}}})")),
                            &error));
    w->OpenFile(file);
    QCOMPARE(PlmDocuments().size(), 1);
    TfmConfPLM *doc = PlmDocuments().first();
    QCOMPARE(Title(doc), QStringLiteral("Из файла"));
    QVERIFY(doc->Model().Ethernet().Enabled);
    // A document opened from a file keeps the root it was loaded from.
    QVERIFY(doc->LoadedRoot().has_value());

    doc->findChild<QLineEdit *>(QStringLiteral("edObjectTitle"))->setText(QStringLiteral("правка"));
    // Opening the same file again reloads the window already open: there is still only one, and
    // the edited title is replaced by the file's title.
    w->OpenFile(file);
    QCOMPARE(PlmDocuments().size(), 1);
    QCOMPARE(Title(doc), QStringLiteral("Из файла"));
}

void TstPlmDevice::writeButtonKeepsOtherMembers()
{
    ListedDevice dev(WithConfig(kZmtMember));
    TfmConfPLM *doc = NewPlm(QStringLiteral("Перекрёсток 5"));
    // It uses no channel yet: written all the same.
    mainPrompt->answers << true;
    doc->findChild<QPushButton *>(QStringLiteral("btnWrite"))->click();
    QCOMPARE(mainPrompt->questions.size(), 1);
    QVERIFY(user.jobEnded);
    const TJsonValue set = DeviceSet(dev);
    // The write replaces only "asudd"; the "whmeter" member the device already held stays as it
    // was.
    QCOMPARE(set.find(QStringLiteral("asudd"))->find(QStringLiteral("name"))->string(),
             QStringLiteral("Перекрёсток 5"));
    QCOMPARE(set.find(QStringLiteral("whmeter"))->find(QStringLiteral("name"))->string(),
             QStringLiteral("Щит 1"));
    // What the device holds is exactly the window's document.
    QCOMPARE(*set.find(QStringLiteral("asudd")), *doc->BuildJSON()->find(QStringLiteral("asudd")));
}

void TstPlmDevice::readButtonReplacesThisWindowOnly()
{
    // The device holds one direction, one block whose lane points at direction 1, and a "whmeter"
    // member.
    ListedDevice dev(WithConfig(R"({"asudd":{"name":"С прибора","det":{"en":true,"dirs":[{"name":"Север"}],)"
                                R"("bods":[{"name":"Въезд","num":4,"lanes":[{"num":2,"dir":1}]}]}},)"
                                R"("whmeter":{"name":"Щит"}})"));
    TfmConfPLM *first = NewPlm(QStringLiteral("первый"));
    TfmConfPLM *second = NewPlm(QStringLiteral("второй"));
    // Only the first window reads; the second keeps its own title.
    first->findChild<QPushButton *>(QStringLiteral("btnRead"))->click();
    QVERIFY(user.jobEnded);
    QCOMPARE(w->Documents().size(), 2);
    QCOMPARE(Title(first), QStringLiteral("С прибора"));
    QCOMPARE(Title(second), QStringLiteral("второй"));
    const TSensorsSettings &sensors = first->Model().Sensors();
    QCOMPARE(sensors.BODCount(), 1);
    // The lane's "dir": 1 resolves to the model's direction at index 0, the first and only one.
    QCOMPARE(sensors.BOD(0)->Sensor(0)->Direction(), sensors.Direction(0));
    QCOMPARE(first->Lists().Blocks().rowCount(), 1);
    QCOMPARE(first->Lists().Trends().rowCount(), 1);
    // A good read shows no message at all.
    QVERIFY(mainPrompt->shown.isEmpty());
}

void TstPlmDevice::readFromTheMainWindowOpensOrReloads()
{
    ListedDevice dev(WithConfig(R"({"asudd":{"name":"С прибора"},"whmeter":{"name":"Щит"}})"));
    // With no PLM window open, a read from the main window opens one.
    Action("actDevConfPLMRead")->trigger();
    QCOMPARE(PlmDocuments().size(), 1);
    TfmConfPLM *doc = PlmDocuments().first();
    QCOMPARE(Title(doc), QStringLiteral("С прибора"));
    doc->findChild<QLineEdit *>(QStringLiteral("edObjectTitle"))->setText(QStringLiteral("правка"));
    // A second read reloads that same window, overwriting the edited title, and opens no new one.
    Action("actDevConfPLMRead")->trigger();
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(Title(doc), QStringLiteral("С прибора"));
}

void TstPlmDevice::plmReadFallsBackToOtherMembers()
{
    ListedDevice dev(WithConfig(kZmtMember));
    // The device's set has no "asudd" member, so the PLM read opens a ZMT window for the "whmeter"
    // member instead.
    Action("actDevConfPLMRead")->trigger();
    QCOMPARE(w->Documents().size(), 1);
    auto *zmt = qobject_cast<TfmConfZMT *>(w->Documents().first());
    QVERIFY(zmt);
    QCOMPARE(zmt->Model().Name(), QStringLiteral("Щит 1"));
}

void TstPlmDevice::cancelledReadChangesNothing()
{
    ListedDevice dev(WithConfig(R"({"asudd":{"name":"С прибора"}})"));
    // The user closes the programmer window without reading.
    launcher->SetWindowHook([](TMainProgFrm &win) {
        QPointer<TMainProgFrm> guard(&win);
        QTimer::singleShot(0, &win, [guard] {
            if (guard)
                guard->reject();
        });
    });
    TfmConfPLM *doc = NewPlm(QStringLiteral("как было"));
    const TJsonValue before = *doc->BuildJSON();
    doc->findChild<QPushButton *>(QStringLiteral("btnRead"))->click();
    QCOMPARE(Title(doc), QStringLiteral("как было"));
    QCOMPARE(*doc->BuildJSON(), before);
    // Nothing was loaded, so the document still has no loaded root.
    QVERIFY(!doc->LoadedRoot().has_value());
    QVERIFY(mainPrompt->shown.isEmpty());
}

void TstPlmDevice::refusedReadIsReportedAndChangesNothing()
{
    // A sensor pointing at a direction the device's document does not have.
    ListedDevice dev(WithConfig(R"({"asudd":{"name":"С прибора","det":{"dirs":[],)"
                                R"("bods":[{"lanes":[{"num":1,"dir":3}]}]}}})"));
    TfmConfPLM *doc = NewPlm(QStringLiteral("как было"));
    const TJsonValue before = *doc->BuildJSON();
    doc->findChild<QPushButton *>(QStringLiteral("btnRead"))->click();
    // The job still ends; the refusal comes afterwards as a single error box, and the window keeps
    // its document.
    QVERIFY(user.jobEnded);
    QCOMPARE(mainPrompt->shown.size(), 1);
    QCOMPARE(mainPrompt->shown.first().kind, Prompt::Kind::Error);
    QCOMPARE(*doc->BuildJSON(), before);
    QCOMPARE(w->Documents().size(), 1);
}

QTEST_MAIN(TstPlmDevice)
#include "tst_plm_device.moc"
