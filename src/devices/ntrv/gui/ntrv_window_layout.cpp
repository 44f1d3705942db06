// The controls of the NTRV window and where they stand.
#include "devices/ntrv/gui/ntrv_window.h"

#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_page_control.h"
#include "devices/ntrv/gui/ntrv_port_model.h"
#include "ui/hint.h"
#include "ui/ip_address_edit.h"
#include "ui/limit_spin_box.h"
#include "ui/mac_edit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vrs {

namespace {

// Used as both the minimum and the default section size, so every port row is exactly this tall.
constexpr int kRowHeight = 17;

// Returns the same pointer, so a widget can be created, named and stored in one expression.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A label that names its control for the keyboard and for screen readers.
QLabel *Buddy(const QString &text, QWidget *control, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(control);
    // The colon and the surrounding spaces are dropped, so "IP Адрес :" becomes the accessible
    // name "IP Адрес".
    QString name = text;
    name.remove(QLatin1Char(':'));
    control->setAccessibleName(name.trimmed());
    return label;
}

// The limits are set before the initial value is shown.
TLimitSpinBox *SpinEdit(const char *name, int minimum, int maximum, int value, QWidget *parent)
{
    auto *spin = Named(new TLimitSpinBox(parent), name);
    spin->SetLimits(minimum, maximum);
    spin->ShowValue(value);
    return spin;
}

} // namespace

// The pages are added in a fixed order: main, Ethernet, Server. The zero-margin layout on Client()
// lets the page control fill the client area.
void TfmConfNTRV::CreateControls()
{
    pgcConf = Named(new TPageControl(Client()), "pgcConf");
    pgcConf->AddPage(CreateMainPage(), QStringLiteral("Главная"));
    pgcConf->AddPage(CreateEthernetPage(), QStringLiteral("Ethernet"));
    pgcConf->AddPage(CreateServerPage(), QStringLiteral("Server"));
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcConf);
}

QWidget *TfmConfNTRV::CreateMainPage()
{
    auto *page = Named(new QWidget, "tsGeneral");

    // The grid shows the FPorts model read-only with single selection. Its custom context menu
    // policy leaves right clicks to a handler, which its hint ties to choosing a controller
    // output. pmOutputs is the popup created for that.
    sgPorts = Named(new QTableView(page), "sgPorts");
    sgPorts->setAccessibleName(QStringLiteral("Порты"));
    sgPorts->setModel(FPorts.get());
    sgPorts->verticalHeader()->hide();
    // The header is hidden, but its fixed resize mode still sets the row heights.
    sgPorts->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgPorts->verticalHeader()->setMinimumSectionSize(kRowHeight);
    sgPorts->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The port column is fixed at 48 px and the last column stretches. With the width fixed at 220
    // and no horizontal scroll bar, the columns always fill the grid exactly.
    sgPorts->horizontalHeader()->setSectionResizeMode(TNtrvPortModel::PortColumn, QHeaderView::Fixed);
    sgPorts->horizontalHeader()->resizeSection(TNtrvPortModel::PortColumn, 48);
    sgPorts->horizontalHeader()->setStretchLastSection(true);
    sgPorts->horizontalHeader()->setHighlightSections(false);
    // A scroll bar that is always shown keeps the viewport width the same whatever the number of
    // rows.
    sgPorts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgPorts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgPorts->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPorts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPorts->setWordWrap(false);
    sgPorts->setContextMenuPolicy(Qt::CustomContextMenu);
    SetHint(sgPorts, QStringLiteral("Правая кнопка мыши: выбор выхода контроллера"));
    sgPorts->setFixedWidth(220);
    pmOutputs = new TNtrvOutputPopup(this);

    gbConfig = Named(new QGroupBox(QStringLiteral(" Конфигурация "), page), "gbConfig");
    // The controller count is limited to 1 or 2. The output count runs from 1 to
    // TNtrvDevice::kMaxPorts and starts at the model's default port count.
    seVrsCount = SpinEdit("seVrsCount", 1, 2, 1, gbConfig);
    SetHint(seVrsCount, QStringLiteral("Кол-во контроллеров"));
    seOutCount = SpinEdit("seOutCount", 1, TNtrvDevice::kMaxPorts, TNtrvModel::kDefaultPortCount, gbConfig);
    SetHint(seOutCount, QStringLiteral("Кол-во выходов"));
    btnApply = Named(new QPushButton(QStringLiteral("Применить"), gbConfig), "btnApply");
    auto *config = new QFormLayout(gbConfig);
    config->addRow(Buddy(QStringLiteral("Кол-во контроллеров :"), seVrsCount, gbConfig), seVrsCount);
    config->addRow(Buddy(QStringLiteral("Кол-во выходов:"), seOutCount, gbConfig), seOutCount);
    // The stretch pushes the Apply button to the right edge of its form row.
    auto *apply = new QHBoxLayout;
    apply->addStretch(1);
    apply->addWidget(btnApply);
    config->addRow(apply);

    gbExtra = Named(new QGroupBox(QStringLiteral(" Дополнительные параметры "), page), "gbExtra");
    cbEthernet = Named(new QCheckBox(QStringLiteral("Ethernet"), gbExtra), "cbEthernet");
    cbServer = Named(new QCheckBox(QStringLiteral("Server"), gbExtra), "cbServer");
    auto *extra = new QVBoxLayout(gbExtra);
    extra->addWidget(cbEthernet);
    extra->addWidget(cbServer);

    auto *right = new QVBoxLayout;
    right->addWidget(gbConfig);
    right->addWidget(gbExtra);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sgPorts);
    // The stretch factor of 1 gives the right-hand column all extra width, while the grid keeps
    // its fixed width.
    layout->addLayout(right, 1);
    return page;
}

QWidget *TfmConfNTRV::CreateEthernetPage()
{
    auto *page = Named(new QWidget, "tsEthernet");
    auto *group = Named(new QGroupBox(QStringLiteral(" Настройки Ethernet "), page), "gbEthernet");
    edMAC = Named(new TMacEdit(group), "edMAC");
    btnNewMAC = Named(new QPushButton(QStringLiteral(" + "), group), "btnNewMAC");
    btnNewMAC->setAccessibleName(QStringLiteral("+ Новый MAC-адрес"));
    SetHint(btnNewMAC, QStringLiteral("Новый случайный MAC-адрес"));
    // Sizing the width from the button's own height makes the " + " button roughly square.
    btnNewMAC->setFixedWidth(btnNewMAC->sizeHint().height() + 4);
    edIP = Named(new TIPAddressEdit(group), "edIP");
    edGate = Named(new TIPAddressEdit(group), "edGate");
    edMask = Named(new TIPAddressEdit(group), "edMask");
    // Address edits as wide as their text, not as the page.
    const int width = edMAC->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00:00:00")) + 24;
    edMAC->setFixedWidth(width);
    // The IP, gateway and mask edits are 24 px wider than the MAC edit.
    for (TIPAddressEdit *edit : {edIP, edGate, edMask})
        edit->setFixedWidth(width + 24);
    auto *mac = new QHBoxLayout;
    mac->addWidget(edMAC);
    mac->addWidget(btnNewMAC);
    mac->addStretch(1);
    auto *form = new QFormLayout(group);
    // Without this, the form would widen the fixed-width edits' rows to its full width.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The MAC row's field is the layout holding the edit and the " + " button, while the label's
    // buddy is the edit itself.
    form->addRow(Buddy(QStringLiteral("MAC Адрес :"), edMAC, group), mac);
    form->addRow(Buddy(QStringLiteral("IP Адрес :"), edIP, group), edIP);
    form->addRow(Buddy(QStringLiteral("Шлюз :"), edGate, group), edGate);
    form->addRow(Buddy(QStringLiteral("Маска подсети :"), edMask, group), edMask);

    auto *more = Named(new QGroupBox(QStringLiteral("Дополнительные настройки"), page), "gbNetwork");
    cbUseDHCP = Named(new QCheckBox(QStringLiteral("Разрешить DHCP"), more), "cbUseDHCP");
    cbPing = Named(new QCheckBox(QStringLiteral("Разрешить Ping"), more), "cbPing");
    auto *flags = new QVBoxLayout(more);
    flags->addWidget(cbUseDHCP);
    flags->addWidget(cbPing);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addWidget(more);
    layout->addStretch(1);
    return page;
}

QWidget *TfmConfNTRV::CreateServerPage()
{
    auto *page = Named(new QWidget, "tsServer");
    // Accepts ports 1…65535, so 0 cannot be entered. The spin box starts at the device's default
    // server port.
    sePort = SpinEdit("sePort", 1, 65535, TNtrvDevice::kDefaultServerPort, page);
    // The form has no parent of its own and is taken over by the page layout when it is added
    // below.
    auto *form = new QFormLayout;
    form->addRow(Buddy(QStringLiteral("Порт прослушки :"), sePort, page), sePort);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

} // namespace vrs
