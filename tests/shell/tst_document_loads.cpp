// What the program saves is what vrs5ctl predicts on the same machine: a file
// opened into a window that holds another document opens as it would on its
// own, and a new document carries the site's registration servers from the
// settings file both read.
#include "main_window_rig.h"

#include "../vrs5ctl/ctl_process.h"
#include "config/config_file.h"
#include "config/json.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/zmt/gui/zmt_window.h"

#include <QAction>
#include <QtTest>

using namespace vrs;

class TestDocumentLoads : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { DestroyMainWindow(); }

    void fileOpenedOverAnotherEqualsRebuild_data();
    void fileOpenedOverAnotherEqualsRebuild();
    void newPlmEqualsVrs5ctlNew();

private:
    QString Write(const QString &name, const QByteArray &json)
    {
        const QString file = Path(name);
        return WriteConfigFile(file, *Parse(json), nullptr) ? file : QString();
    }
    // What vrs5ctl, reading the same settings file, makes of a command.
    CtlRun Ctl(QStringList args) const
    {
        args.prepend(w->Settings().FileName());
        args.prepend(QStringLiteral("--settings"));
        return CtlRun::Start(args);
    }

    const TRegServerList FSite{TRegServer(0x0A000001, 8080, QStringLiteral("site.example/cgi-bin/svc.cgi"))};
};

void TestDocumentLoads::init()
{
    QVERIFY(CreateMainWindow({PlmDocumentType(), NtrvDocumentType(), ZmtDocumentType()}));
    w->Settings().SetRegServers(FSite);
    w->Settings().Save();
}

void TestDocumentLoads::fileOpenedOverAnotherEqualsRebuild_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // The first document holds values the second leaves out.
    QTest::addRow("PLM") << QByteArray(R"({"asudd":{"name":"A","gprs":{"en":true,"apn":"m2m",
        "regs":[{"ip":"10.0.0.9","port":81,"script":"a/reg"}]},"eth":{"en":true,"mac":"02-00-00-00-00-0A",
        "ip":"192.168.0.2"},"det":{"en":true,"dirs":[{"name":"Север"}],"bods":[{"num":3,"lanes":[{"num":1}]}]}}})")
                         // A file without a MAC address gets a random one.
                         << QByteArray(R"({"asudd":{"name":"B","gprs":{"en":true},"eth":{"mac":"02-00-00-00-00-0B"}}})");
    QTest::addRow("NTRV") << QByteArray(R"({"ntrv":{"vrs_count":2,"output_count":4,"eth":{"mac":"00:11:22:33:44:55",
        "ip":"10.1.1.1"},"server":{"port":99}}})")
                          << QByteArray(R"({"ntrv":{"output_count":6}})");
    QTest::addRow("ZMT") << QByteArray(R"({"whmeter":{"name":"A","id":7,"app_id":9}})")
                         << QByteArray(R"({"whmeter":{"name":"B"}})");
}

void TestDocumentLoads::fileOpenedOverAnotherEqualsRebuild()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const QString a = Write(QStringLiteral("a.vr5"), first);
    const QString b = Write(QStringLiteral("b.vr5"), second);
    w->OpenFile(a);
    TfmBaseMDI *doc = w->ActiveDocument();
    QVERIFY(doc);
    w->OpenFile(b);
    QCOMPARE(w->Documents(), QList<TfmBaseMDI *>({doc}));
    QCOMPARE(doc->FileName(), b);
    QVERIFY(!doc->IsModified());

    const QString saved = Path(QStringLiteral("saved.vr5"));
    w->SaveActiveDocument(saved);
    const CtlRun decoded = CtlRun::Start({QStringLiteral("decode"), saved});
    const CtlRun rebuilt = Ctl({QStringLiteral("rebuild"), b});
    QCOMPARE(rebuilt.exitCode, 0);
    QCOMPARE(decoded.out, rebuilt.out);
}

// Nothing of a new PLM document differs but its random MAC address.
void TestDocumentLoads::newPlmEqualsVrs5ctlNew()
{
    const QString made = Path(QStringLiteral("new.vr5"));
    QCOMPARE(Ctl({QStringLiteral("new"), QStringLiteral("plm"), made}).exitCode, 0);
    w->findChild<QAction *>(QStringLiteral("actNewPLM"))->trigger();
    const QString saved = Path(QStringLiteral("saved.vr5"));
    w->SaveActiveDocument(saved);

    const auto withoutMac = [](const QString &file) {
        TJsonValue root;
        if (!ReadConfigFile(file, &root, nullptr))
            return QByteArray();
        root.find(QStringLiteral("asudd"))->find(QStringLiteral("eth"))->set(QStringLiteral("mac"), QString());
        return PrintReadable(root);
    };
    const QByteArray gui = withoutMac(saved);
    QVERIFY(gui.contains("site.example/cgi-bin/svc.cgi"));
    QCOMPARE(withoutMac(made), gui);
}

QTEST_MAIN(TestDocumentLoads)
#include "tst_document_loads.moc"
