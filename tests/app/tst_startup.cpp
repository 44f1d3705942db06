// Files handed to the program at start (a desktop's "open with").
#include "app/startup.h"

#include "support/scripted_prompt.h"

#include "appsettings/settings.h"
#include "config/config_file.h"
#include "devices/device_factory.h"
#include "shell/main_window.h"
#include "ui/base_mdi.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrs;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void openFilesKeepsGoingPastABadOne();
    void everyTypeWithFilesHasItsWindow_data();
    void everyTypeWithFilesHasItsWindow();
};

// Three files are opened in one call: a bad one first, then a good one, then a missing one. The
// good one must still open, and each failure must give its own error, in order.
void TestStartup::openFilesKeepsGoingPastABadOne()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("zmt.vr5"));
    const QString bad = dir.filePath(QStringLiteral("bad.vr5"));
    QString error;
    QVERIFY(WriteConfigFile(good, CreateDeviceModel(dtZMT, TSiteDefaults())->BuildJSON(), &error));
    QFile junk(bad);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a configuration");
    junk.close();

    // The settings file is placed in the temporary folder, so the test leaves nothing behind.
    TfmMain window(std::make_unique<TSettings>(dir.filePath(QStringLiteral("settings.xml")), false));
    // The scripted prompt records messages instead of showing them. A raw pointer is kept because
    // the window takes ownership of the prompt.
    auto prompt = std::make_unique<ScriptedPrompt>();
    ScriptedPrompt *shown = prompt.get();
    window.SetPrompt(std::move(prompt));
    // Document windows are registered before OpenFiles in both tests.
    RegisterDocumentWindows(window);

    OpenFiles(window, {bad, good, dir.filePath(QStringLiteral("missing.vr5"))});
    QCOMPARE(window.Documents().size(), 1);
    QCOMPARE(window.DeviceType(), dtZMT);
    // Two errors, bad.vr5 and then missing.vr5, each an error kind with the program title as
    // caption.
    QCOMPARE(shown->shown.size(), 2);
    for (const ShownMessage &m : shown->shown) {
        QCOMPARE(m.kind, Prompt::Kind::Error);
        QCOMPARE(m.caption, TfmMain::AppTitle());
    }
    QVERIFY(shown->shown[0].text.contains(QStringLiteral("bad.vr5")));
    QVERIFY(shown->shown[1].text.contains(QStringLiteral("missing.vr5")));
}

void TestStartup::everyTypeWithFilesHasItsWindow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("caption");
    // The shown caption adds the error count of a freshly built document: 1 for PLM-3, 3 for
    // NTRV-3, and no count for ZMT, which has none.
    QTest::addColumn<QString>("shown");   // with the errors of a new document
    QTest::addRow("PLM-3") << int(dtPLM) << "Конфигурация ПЛМ" << "new.vr5 (ошибок: 1)";
    QTest::addRow("NTRV-3") << int(dtNTRV) << "Контроллер видеофиксации" << "new.vr5 (ошибок: 3)";
    QTest::addRow("ZMT") << int(dtZMT) << "Контроллер электросчетчиков" << "new.vr5";
}

// The program's own list of windows: a file of each type opens in its
// document window.
void TestStartup::everyTypeWithFilesHasItsWindow()
{
    QFETCH(int, type);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.vr5"));
    QString error;
    // Each row writes a default model of its type, so the errors come from the defaults
    // themselves.
    QVERIFY(WriteConfigFile(file, CreateDeviceModel(TDeviceType(type), TSiteDefaults())->BuildJSON(), &error));
    TfmMain window(std::make_unique<TSettings>(dir.filePath(QStringLiteral("settings.xml")), false));
    window.SetPrompt(std::make_unique<ScriptedPrompt>());
    RegisterDocumentWindows(window);
    OpenFiles(window, {file});
    QCOMPARE(window.Documents().size(), 1);
    QCOMPARE(int(window.Documents().first()->DocumentType()), type);
    QCOMPARE(window.Documents().first()->TypeCaption(), caption);
    QCOMPARE(window.Documents().first()->ShownCaption(), shown);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
