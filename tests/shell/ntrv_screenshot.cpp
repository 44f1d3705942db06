// Shows the main window with an NTRV document for the screenshots of the
// user guide, and keeps running until it is closed:
//   ntrv_screenshot ports      two controllers, the output menu open
//   ntrv_screenshot ethernet   the Ethernet page
//   ntrv_screenshot grid       the port grid with the focus, for xdotool
#include "ntrv_window_driver.h"

#include "appsettings/settings.h"
#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_page_control.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "shell/main_window.h"
#include "ui/ip_address_edit.h"
#include "ui/mac_edit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace vrs;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ports");
    QTemporaryDir dir;
    TfmMain w(std::make_unique<TSettings>(dir.filePath(QStringLiteral("app.xml")), false));
    w.RegisterDocumentType(NtrvDocumentType());
    w.resize(900, 600);
    w.show();
    w.findChild<QAction *>(QStringLiteral("actNewNTRV"))->trigger();
    auto *doc = qobject_cast<TfmConfNTRV *>(w.ActiveDocument());
    doc->move(10, 10);
    doc->findChild<QSpinBox *>(QStringLiteral("seVrsCount"))->setValue(2);
    doc->findChild<QSpinBox *>(QStringLiteral("seOutCount"))->setValue(12);
    doc->findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
    WirePort(doc, 0, 1);
    WirePort(doc, 1, 2);
    WirePort(doc, 2, 3);
    WirePort(doc, 3, 32 + 1);
    WirePort(doc, 4, 32 + 3);
    WirePort(doc, 5, 32 + 31);
    doc->findChild<QCheckBox *>(QStringLiteral("cbEthernet"))->click();
    doc->findChild<QCheckBox *>(QStringLiteral("cbServer"))->click();

    if (what == QLatin1String("ethernet")) {
        doc->findChild<QCheckBox *>(QStringLiteral("cbPing"))->click();
        doc->findChild<TMacEdit *>(QStringLiteral("edMAC"))->SetMacText(QStringLiteral("02:1A:2B:3C:4D:5E"));
        doc->findChild<TIPAddressEdit *>(QStringLiteral("edIP"))->SetAddress(0xC0A8070A);
        doc->findChild<TIPAddressEdit *>(QStringLiteral("edGate"))->SetAddress(0xC0A80701);
        doc->findChild<TIPAddressEdit *>(QStringLiteral("edMask"))->SetAddress(0xFFFFFF00);
        doc->findChild<TPageControl *>(QStringLiteral("pgcConf"))->ShowPage(TfmConfNTRV::pgEthernet);
        return app.exec();
    }

    if (what != QLatin1String("ports")) {
        // For trying the keyboard: the grid has the focus.
        doc->findChild<QWidget *>(QStringLiteral("sgPorts"))->setFocus();
        return app.exec();
    }
    // The menu of port 7, and the outputs of controller 2 beside it.
    QTimer::singleShot(500, doc, [doc] {
        doc->OpenOutputMenu(6);
        TNtrvOutputPopup *menu = doc->OutputMenu();
        QMenu *second = menu->ControllerMenus().last();
        QTimer::singleShot(300, menu, [menu, second] {
            menu->setActiveAction(second->menuAction());
            const QRect item = menu->actionGeometry(second->menuAction());
            second->popup(menu->mapToGlobal(item.topRight()));
        });
    });
    return app.exec();
}
