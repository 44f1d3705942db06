// The pages of the PLM window other than the detector controller's.
#include "devices/plm/gui/plm_window.h"

#include "devices/plm/gui/plm_form.h"
#include "devices/plm/gui/plm_ids.h"
#include "ui/reg_frame.h"
#include "devices/plm/plm_values.h"
#include "ui/hint.h"
#include "ui/limit_spin_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vrs {

using namespace plmform;

namespace {

// The hint for the fixed-address check box in both server groups, so the GPRS and Ethernet pages
// explain the switch with the same text.
const QString kFixedHint = QStringLiteral(
    "При фиксированном адресе нет обращения к серверам регистрации для уточнения адреса сервера");

// Creates a captioned group box owned by parent and gives it an object name, so the group can be
// found by that name.
QGroupBox *NewGroup(QWidget *parent, const char *name, const QString &caption)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

QWidget *NewPage(const char *name)
{
    // The page is created without a parent. It gets one when the constructor adds it as a tab of
    // pgcConf, and its object name identifies it.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    return page;
}

// The control centre's server as one channel reaches it ("Параметры
// сервера"): address, port and the fixed-address switch.
struct TServerNames {
    const char *address;
    // Object names for the three controls that ServerGroup creates. Each page passes its own set,
    // so the GPRS and Ethernet copies can be told apart by name, as kPlaces in plm_places.cpp does
    // with edRegIP and edServerIP.
    const char *port;
    const char *fixed;
};

// Builds one "Параметры сервера" group and returns its three controls through the reference
// parameters, so each caller stores them in its own members: edRegIP, edRegPort and cbFixServer on
// the GPRS page; edServerIP, edServerPort and cbFixEthServer on the Ethernet page.
QGroupBox *ServerGroup(QWidget *page, const char *name, const TServerNames &names, QLineEdit *&address,
                       TLimitSpinBox *&port, QCheckBox *&fixed)
{
    QGroupBox *server = NewGroup(page, name, QStringLiteral("Параметры сервера"));
    address = NewEdit(server, names.address);
    // A port is limited to 1..65535. Unlike the general page's counters, 0 is not accepted here.
    port = NewIntEdit(server, names.port, 1, 65535, QString(), false);
    fixed = NewCheck(server, names.fixed, QStringLiteral("Фиксированный адрес"), kFixedHint);
    // All three controls share row 0: the address fills the stretching column 1, the port's row
    // starts at column 2, and the check box takes column 4.
    auto *grid = new QGridLayout(server);
    AddRow(grid, 0, QStringLiteral("IP-адрес"), address);
    AddRow(grid, 0, QStringLiteral("Порт"), port, 2);
    grid->addWidget(fixed, 0, 4);
    grid->setColumnStretch(1, 1);
    return server;
}

TfrmReg *RegList(QWidget *page, const char *name, const QString &spokenName)
{
    // Creates a page's registration server list. spokenName becomes its accessible name, so each
    // page's list is identified to assistive tools.
    auto *list = new TfrmReg(page);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(spokenName);
    return list;
}

} // namespace

// Builds the pgGeneral page. Every control is stored in a member of the window, and the three
// groups are stacked with a final stretch, so the groups keep their natural height when the window
// grows.
QWidget *TfmConfPLM::BuildGeneralPage()
{
    QWidget *page = NewPage("tsGeneral");
    QGroupBox *common = NewGroup(page, "gbCommon", QStringLiteral("Общее"));
    edObjectTitle = NewEdit(common, "edObjectTitle");
    edSID = NewEdit(common, "edSID", QStringLiteral("Строковый идентификатор системы"));
    edOID = NewEdit(common, "edOID", QStringLiteral("Дополнительный строковый идентификатор системы"));
    // Explains the lower limit of the four counters below: a value of 0 keeps the device's own
    // default.
    auto *note = new QLabel(QStringLiteral("0 - значение по умолчанию (задано устройством)"), common);
    note->setObjectName(QStringLiteral("lblDefaultNote"));
    note->setStyleSheet(QStringLiteral("color: gray;"));
    // Each counter accepts 0..65535 (a 16-bit range). The suffix names the unit: milliseconds
    // here, then seconds, minutes and bytes.
    ysMinConnectionTime = NewIntEdit(
        common, "ysMinConnectionTime", 0, 65535, QStringLiteral("мс"), true,
        NotStoredHint(QStringLiteral("Минимальный интервал между посылками с сервера")));
    ysMaxConnectionTime = NewIntEdit(
        common, "ysMaxConnectionTime", 0, 65535, QStringLiteral("c"), true,
        QStringLiteral("Таймаут ожидания пакета с сервера до переподключения"));
    ysTimeCorrectionInterval = NewIntEdit(
        common, "ysTimeCorrectionInterval", 0, 65535, QStringLiteral("мин"), true,
        QStringLiteral("Как часто синхронизировать часы устройства с центром"));
    ysMaxPackageSize = NewIntEdit(common, "ysMaxPackageSize", 0, 65535, QStringLiteral("Б"), true,
                                  NotStoredHint(QString()));
    comboTimeSource = new QComboBox(common);
    comboTimeSource->setObjectName(QStringLiteral("comboTimeSource"));
    comboTimeSource->addItems({QStringLiteral("Узел связи"), QStringLiteral("Приложение СО")});
    // The combo starts on its first item.
    comboTimeSource->setCurrentIndex(0);
    chkHackDetectorEnabled = NewCheck(common, "chkHackDetectorEnabled",
                                      QStringLiteral("Подключен датчик вскрытия"));

    auto *grid = new QGridLayout(common);
    // Name, SID and OID each take a full-width row; rows 4 and 5 pair two counters side by side.
    AddRow(grid, 0, QStringLiteral("Название"), edObjectTitle, 0, 3);
    AddRow(grid, 1, QStringLiteral("SID"), edSID, 0, 3);
    AddRow(grid, 2, QStringLiteral("OID"), edOID, 0, 3);
    grid->addWidget(note, 3, 0, 1, 4);
    AddRow(grid, 4, QStringLiteral("Минимальное время связи"), ysMinConnectionTime);
    AddRow(grid, 4, QStringLiteral("Максимальное время связи"), ysMaxConnectionTime, 2);
    AddRow(grid, 5, QStringLiteral("Интервал коррекции часов"), ysTimeCorrectionInterval);
    AddRow(grid, 5, QStringLiteral("Максимальный размер пакета"), ysMaxPackageSize, 2);
    AddRow(grid, 6, QStringLiteral("Источник коррекции часов"), comboTimeSource);
    grid->addWidget(chkHackDetectorEnabled, 7, 0, 1, 4);
    // Columns 1 and 3 hold the fields of the two side-by-side pairs, so both columns stretch
    // equally.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    QGroupBox *protocols = NewGroup(page, "gbProtocols", QStringLiteral("Протоколы связи"));
    cbUsesEthernet = NewCheck(protocols, "cbUsesEthernet", QStringLiteral("Использовать Ethernet"));
    cbUsesGPRS = NewCheck(protocols, "cbUsesGPRS", QStringLiteral("Использовать GPRS"));
    auto *priority = new QLabel(QStringLiteral("Приоритетный протокол"), protocols);
    rbMainEthernet = new QRadioButton(QStringLiteral("Ethernet"), protocols);
    rbMainEthernet->setObjectName(QStringLiteral("rbMainEthernet"));
    // The radio buttons' own text names only the protocol. The accessible description adds the
    // "Приоритетный протокол" label, which sits in another grid cell. The label's buddy is the
    // first button, so the label's shortcut focuses that button.
    rbMainEthernet->setAccessibleDescription(priority->text());
    rbMainGPRS = new QRadioButton(QStringLiteral("GPRS"), protocols);
    rbMainGPRS->setObjectName(QStringLiteral("rbMainGPRS"));
    rbMainGPRS->setAccessibleDescription(priority->text());
    priority->setBuddy(rbMainEthernet);
    // The window owns the group. The group makes the two buttons exclusive and gives each one an
    // id, so the priority can be read as the checked id instead of testing each button.
    FPriorityGroup = new QButtonGroup(this);
    FPriorityGroup->addButton(rbMainEthernet, kPriorityEthernet);
    FPriorityGroup->addButton(rbMainGPRS, kPriorityGprs);
    // Checking Ethernet at build time means one option is always checked before any document value
    // is shown.
    rbMainEthernet->setChecked(true);
    auto *protocolLayout = new QGridLayout(protocols);
    protocolLayout->addWidget(cbUsesEthernet, 0, 0);
    protocolLayout->addWidget(cbUsesGPRS, 1, 0);
    protocolLayout->addWidget(priority, 0, 1);
    auto *options = new QHBoxLayout;
    options->addWidget(rbMainEthernet);
    options->addWidget(rbMainGPRS);
    options->addStretch(1);
    protocolLayout->addLayout(options, 1, 1);
    protocolLayout->setColumnStretch(1, 1);

    // The module switches sit in one row with a stretch after them, so the switches stay at the
    // left.
    QGroupBox *modules = NewGroup(page, "gbModules", QStringLiteral("Активные модули"));
    cbUseSOModule = NewCheck(modules, "cbUseSOModule", QStringLiteral("Светофорный объект / КНО"));
    cbUseSensorsModule = NewCheck(modules, "cbUseSensorsModule",
                                  QStringLiteral("Контроллер датчиков"));
    auto *moduleLayout = new QHBoxLayout(modules);
    moduleLayout->addWidget(cbUseSOModule);
    moduleLayout->addWidget(cbUseSensorsModule);
    moduleLayout->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(common);
    layout->addWidget(protocols);
    layout->addWidget(modules);
    layout->addStretch(1);
    return page;
}

// Builds the identifier page as a tree over FIds. The table model is owned by the window, not by
// the tree.
QWidget *TfmConfPLM::BuildIdsPage()
{
    QWidget *page = NewPage("tsIDs");
    // FIds must already exist; the constructor creates it with plmids::NewTable before building
    // the pages.
    vtIDs = plmids::NewTree(page, FIds.get());
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(vtIDs);
    return page;
}

// Builds the GPRS page: SIM data, the server group and the registration list.
QWidget *TfmConfPLM::BuildGprsPage()
{
    QWidget *page = NewPage("tsGPRS");
    QGroupBox *sim = NewGroup(page, "gbSIM", QStringLiteral("Данные SIM-карты"));
    edPIN = NewEdit(sim, "edPIN");
    edAPN = NewEdit(sim, "edAPN");
    edLogin = NewEdit(sim, "edLogin");
    edPassword = NewEdit(sim, "edPassword");
    auto *simGrid = new QGridLayout(sim);
    AddRow(simGrid, 0, QStringLiteral("PIN-код"), edPIN);
    AddRow(simGrid, 0, QStringLiteral("Точка доступа"), edAPN, 2);
    AddRow(simGrid, 1, QStringLiteral("Логин"), edLogin);
    AddRow(simGrid, 1, QStringLiteral("Пароль"), edPassword, 2);
    simGrid->setColumnStretch(1, 1);
    simGrid->setColumnStretch(3, 2);

    // These object names are the ones that kPlaces in plm_places.cpp looks up for GPRS findings.
    QGroupBox *server = ServerGroup(page, "gbGprsServer", {"edRegIP", "edRegPort", "cbFixServer"},
                                    edRegIP, edRegPort, cbFixServer);
    frmRegGPRS = RegList(page, "frmRegGPRS", QStringLiteral("Серверы регистрации GPRS"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(sim);
    layout->addWidget(server);
    // Stretch factor 1 gives the registration list all of the page's spare height.
    layout->addWidget(frmRegGPRS, 1);
    return page;
}

QWidget *TfmConfPLM::BuildSOPage()
{
    // Builds the SO page: a name, a retention time and the phase-change switch in one group,
    // pushed to the top by a stretch.
    QWidget *page = NewPage("tsSO");
    QGroupBox *so = NewGroup(page, "gbSO", QStringLiteral("Светофорный объект"));
    edSOName = NewEdit(so, "edSOName");
    // Retention time is 0..65535 seconds, with the same 0-means-default convention as the general
    // page's counters.
    intRetentionTime = NewIntEdit(
        so, "intRetentionTime", 0, 65535, QStringLiteral("c"), true,
        QStringLiteral("Время удержания диспетчерского управления с последнего пакета с сервера"));
    cbSendPhaseChanges = NewCheck(so, "cbSendPhaseChanges",
                                  QStringLiteral("Передавать сообщения о смене фазы"));
    auto *grid = new QGridLayout(so);
    AddRow(grid, 0, QStringLiteral("Наименование :"), edSOName, 0, 2);
    AddRow(grid, 1, QStringLiteral("Время удержания ДУ"), intRetentionTime);
    grid->addWidget(cbSendPhaseChanges, 2, 0, 1, 3);
    // Only column 2 stretches, so the short fields keep their natural width.
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(so);
    layout->addStretch(1);
    return page;
}

QWidget *TfmConfPLM::BuildEthernetPage()
{
    // Builds the Ethernet page: the device's own addresses, then the server group, then the
    // registration list, which takes the spare height.
    QWidget *page = NewPage("tsEthernet");
    QGroupBox *device = NewGroup(page, "gbDevice", QStringLiteral("Настройки устройства"));
    edMAC = NewEdit(device, "edMAC", QStringLiteral("MAC-адрес устройства"));
    btnRandMac = new QPushButton(QStringLiteral("Случайный"), device);
    btnRandMac->setObjectName(QStringLiteral("btnRandMac"));
    SetHint(btnRandMac, QStringLiteral("Задать случайный MAC-адрес"));
    edSelfIP = NewEdit(device, "edSelfIP");
    edGateIP = NewEdit(device, "edGateIP");
    edMask = NewEdit(device, "edMask");
    // ApplyVisibility enables edSelfIP, edGateIP and edMask only while the model says a static
    // address is used.
    cbUseDHCP = NewCheck(device, "cbUseDHCP", QStringLiteral("DHCP"));
    cbCanPing = NewCheck(device, "cbCanPing", QStringLiteral("Разрешить ping"),
                         QStringLiteral("Разрешить проверку соединения"));
    auto *deviceGrid = new QGridLayout(device);
    AddRow(deviceGrid, 0, QStringLiteral("MAC-адрес"), edMAC);
    deviceGrid->addWidget(btnRandMac, 0, 2);
    AddRow(deviceGrid, 1, QStringLiteral("IP-адрес"), edSelfIP);
    deviceGrid->addWidget(cbUseDHCP, 1, 2);
    AddRow(deviceGrid, 2, QStringLiteral("IP-адрес шлюза"), edGateIP);
    deviceGrid->addWidget(cbCanPing, 2, 2);
    AddRow(deviceGrid, 3, QStringLiteral("Маска подсети"), edMask);
    // Column 3 is empty and takes all extra width, so the fields and the buttons beside them keep
    // their size.
    deviceGrid->setColumnStretch(3, 1);

    // These object names match the eth entries of kPlaces in plm_places.cpp.
    QGroupBox *server = ServerGroup(page, "gbEthServer", {"edServerIP", "edServerPort", "cbFixEthServer"},
                                    edServerIP, edServerPort, cbFixEthServer);
    frmRegEthernet = RegList(page, "frmRegEthernet", QStringLiteral("Серверы регистрации Ethernet"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(device);
    layout->addWidget(server);
    layout->addWidget(frmRegEthernet, 1);
    return page;
}

} // namespace vrs
