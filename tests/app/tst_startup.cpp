// Files handed to the program at start (a desktop's "open with").
#include "app/startup.h"

#include "support/scripted_prompt.h"

#include "appsettings/settings.h"
#include "config/config_file.h"
#include "devices/device_factory.h"
#include "shell/main_window.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrs;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void openFilesKeepsGoingPastABadOne();
};

void TestStartup::openFilesKeepsGoingPastABadOne()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("zmt.vr5"));
    const QString bad = dir.filePath(QStringLiteral("bad.vr5"));
    QString error;
    QVERIFY(WriteConfigFile(good, CreateDeviceModel(dtZMT)->BuildJSON(), &error));
    QFile junk(bad);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a configuration");
    junk.close();

    TfmMain window(std::make_unique<TSettings>(dir.filePath(QStringLiteral("settings.xml")), false));
    auto prompt = std::make_unique<ScriptedPrompt>();
    ScriptedPrompt *shown = prompt.get();
    window.SetPrompt(std::move(prompt));
    RegisterDocumentWindows(window);

    OpenFiles(window, {bad, good, dir.filePath(QStringLiteral("missing.vr5"))});
    QCOMPARE(window.Documents().size(), 1);
    QCOMPARE(window.deviceType(), dtZMT);
    QCOMPARE(shown->shown.size(), 2);
    for (const ShownMessage &m : shown->shown) {
        QCOMPARE(m.kind, Prompt::Kind::Error);
        QCOMPARE(m.caption, TfmMain::AppTitle());
    }
    QVERIFY(shown->shown[0].text.contains(QStringLiteral("bad.vr5")));
    QVERIFY(shown->shown[1].text.contains(QStringLiteral("missing.vr5")));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
