// Renders the PLM window on four pages into images for the user guide:
// plm_screenshots <folder>  →  screenshot-plm-{general,ids,sensors,ethernet}.png
#include "config/json.h"
#include "devices/plm/gui/plm_window.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTreeView>

using namespace vrs;

namespace {

// A crossing as an engineer would set it up; the last two BODs share the
// number 2, which the list shows in red.
const char *kCrossing = R"({"asudd":{
  "name":"Перекрёсток ул. Ленина / пр. Мира","sid":"LEN-MIRA-01","oid":"27-114",
  "id":2001,"utcs_id":65023,"time_interval":60,"time_source":0,"tmax":120,"door":true,
  "gprs":{"en":true,"prior":0,"apn":"internet.example","pin":"1234","user":"gdata","psw":"gdata",
          "server":{"fix":false,"url":"centre.example:8080"}},
  "eth":{"en":true,"prior":1,"ping":true,"dhcp":false,"mac":"02-1F-A0-33-5C-E9",
         "ip":"192.168.10.21","gate":"192.168.10.1","mask":"255.255.255.0",
         "server":{"fix":true,"url":"10.20.0.5:8080"},
         "regs":[{"ip":"10.20.0.2","port":80,"script":"reg1.example/cgi-bin/svc.cgi"},
                 {"ip":"10.20.0.3","port":80,"script":"reg2.example/cgi-bin/svc.cgi"},
                 {"ip":"192.168.10.5","port":8081,"script":"local.example/cgi-bin/svc.cgi"}]},
  "so":[{"en":true,"name":"Светофорный объект АСУДД-ВТ","id":1,"du_time":300,"phase_change_messages":true}],
  "det":{"en":true,"name":"Контроллер детекторов АСУДД-ВТ","id":4001,"app_id":65009,
         "dirs":[{"name":"ул. Ленина, север"},{"name":"ул. Ленина, юг"},{"name":"пр. Мира, восток"}],
         "bods":[{"name":"Въезд с севера","num":1,"lanes":[{"num":1,"dir":1},{"num":2,"dir":1}]},
                 {"name":"Въезд с юга","num":2,"lanes":[{"num":1,"dir":2},{"num":2,"dir":2},{"num":3,"dir":0}]},
                 {"name":"","num":2,"lanes":[{"num":1,"dir":3}]}]}}})";

// Runs pending events first so the page or row just changed is laid out and painted before the
// grab; returns false when the image cannot be written to the folder.
bool Save(QWidget &window, const QDir &folder, const char *name)
{
    QApplication::processEvents();
    return window.grab().save(folder.filePath(QLatin1String(name)));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A missing folder argument exits with 2, apart from the 1 used for a refused load or a failed
    // save.
    if (argc < 2)
        return 2;
    // The folder is not created here, so it must already exist for the saves to succeed.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TfmConfPLM window;
    QString message;
    // The fixture is dereferenced straight from Parse, so kCrossing must stay valid JSON; a
    // document the window refuses ends the run with 1.
    if (!window.LoadJSON(*Parse(QByteArray(kCrossing)), &message))
        return 1;
    // A fixed size gives all four images the same dimensions.
    window.resize(700, 560);
    window.show();
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pgcConf"));
    // Saved without switching tabs, so this image shows whichever page the window has current
    // after loading.
    bool ok = Save(window, folder, "screenshot-plm-general.png");
    pages->setCurrentIndex(TfmConfPLM::pgIDs);
    ok &= Save(window, folder, "screenshot-plm-ids.png");
    pages->setCurrentIndex(TfmConfPLM::pgDetectors);
    // Within the detector page, the sub-page that holds the BOD list is chosen before the grab.
    window.findChild<QTabWidget *>(QStringLiteral("pgcSensors"))->setCurrentIndex(TfmConfPLM::spBlocks);
    auto *blocks = window.findChild<QTreeView *>(QStringLiteral("vtBlocks"));
    QAbstractItemModel *bods = blocks->model();
    // Distances are kept only while the window is open: typed in, as a user would.
    const int metres[] = {40, 35, 120};
    // Column 2 of each of the three top-level rows, one per BOD in kCrossing, receives that BOD's
    // distance.
    for (int row = 0; row < 3; ++row)
        bods->setData(bods->index(row, 2), metres[row]);
    // Selects column 1 of child row 1 under the first BOD, which in kCrossing is its second lane.
    blocks->setCurrentIndex(bods->index(1, 1, bods->index(0, 0)));
    ok &= Save(window, folder, "screenshot-plm-sensors.png");
    pages->setCurrentIndex(TfmConfPLM::pgEthernet);
    ok &= Save(window, folder, "screenshot-plm-ethernet.png");
    // ok is combined with &=, so every image is still attempted after a failure, and any single
    // failed save gives 1.
    return ok ? 0 : 1;
}
