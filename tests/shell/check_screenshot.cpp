// Renders the main window with a PLM document whose check found something,
// the panel "Проверка" beside it and the gateway's finding followed to its
// field: check_screenshot <output.png>
#include "appsettings/settings.h"
#include "config/json.h"
#include "devices/plm/gui/plm_window.h"
#include "shell/main_window.h"
#include "ui/check_panel.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

const char kDocument[] = R"({"asudd": {"name": "Перекрёсток 3", "id": 2001,
  "gprs": {"en": true, "prior": 0, "apn": "", "pin": "1234", "server": {"fix": false, "url": ":1"},
           "regs": [{"ip": "10.0.0.1", "port": 80, "script": "reg.example/cgi-bin/svc.cgi"}]},
  "eth": {"en": true, "prior": 1, "dhcp": false, "mac": "02-1F-A0-33-5C-E9", "ip": "192.168.1.5",
          "gate": "10.0.1.1", "mask": "255.255.255.0", "server": {"fix": true, "url": "10.0.1.10:8080"},
          "regs": []},
  "so": [{"en": true, "id": 1}],
  "det": {"en": true, "dirs": [{"name": "Север"}, {"name": "Юг"}, {"name": "Восток"}],
          "bods": [{"name": "Въезд", "num": 0, "lanes": [{"num": 1, "dir": 1}, {"num": 2, "dir": 2}]},
                   {"name": "Выезд", "num": 1, "lanes": [{"num": 1, "dir": 0}]}]}}})";

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Exit code 2 means no output path was given, before any window is built.
    if (argc < 2)
        return 2;
    QTemporaryDir dir;
    vrs::TfmMain w(std::make_unique<vrs::TSettings>(dir.filePath(QStringLiteral("app.xml")), false));
    w.RegisterDocumentType(vrs::PlmDocumentType());
    w.show();
    w.resize(1100, 760);
    // Exit code 1 when the document does not load, so a broken sample gives no image.
    if (!w.LoadDocument(*vrs::Parse(QByteArray(kDocument)), vrs::dtNone))
        return 1;
    vrs::TfmBaseMDI *doc = w.ActiveDocument();
    doc->SetFileName(QStringLiteral("перекрёсток-3.vr5"));
    // Running the check through its action opens the panel, and processEvents lets it be laid out
    // before the list is read.
    w.findChild<QAction *>(QStringLiteral("actCheck"))->trigger();
    app.processEvents();
    doc->move(0, 0);

    auto *panel = w.findChild<vrs::TCheckPanel *>();
    QTreeWidget *list = panel->List();
    // Row i of the list is taken to be finding i of Findings(). Each gateway finding is selected
    // and then activated, as a double-click would, so that the document jumps to its field; if
    // there are several, the last one wins.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (panel->Findings()[size_t(i)].RuleId == QLatin1String("plm.eth.gateway-subnet")) {
            list->setCurrentItem(list->topLevelItem(i));
            emit list->itemActivated(list->topLevelItem(i), 0);
        }
    app.processEvents();
    // grab renders the window without a screen; the exit code is 0 only when the PNG is written.
    return w.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
