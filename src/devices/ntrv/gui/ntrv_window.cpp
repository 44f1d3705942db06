/*
 * The document window for a TNtrvModel. Check boxes and edits write the device through field
 * bindings. The two counts change only in Apply, inside one Document().Change. The output choice
 * works in steps: a key or a right click on the grid calls OpenOutputMenu, which records FMenuPort
 * and pops up pmOutputs; its OutputChosen signal reaches ChooseOutput, which wires the port
 * through the port model's setData inside a Document().Change. ShowPorts rebuilds FMenu, then the
 * popup from it, then refreshes the grid, because both the popup and the grid read FMenu.
 */
#include "devices/ntrv/gui/ntrv_window.h"

#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_page_control.h"
#include "devices/ntrv/gui/ntrv_port_model.h"
#include "document/document.h"
#include "ui/field_bindings.h"
#include "ui/ip_address_edit.h"
#include "ui/limit_spin_box.h"
#include "ui/mac_edit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace vrs {

namespace {

quint32 ToAddress(const Ip4Address &ip)
{
    return quint32(ip[0]) << 24 | quint32(ip[1]) << 16 | quint32(ip[2]) << 8 | ip[3];
}

Ip4Address FromAddress(quint32 address)
{
    return {quint8(address >> 24), quint8(address >> 16), quint8(address >> 8), quint8(address)};
}

// Relies on the document's model being a TNtrvModel, as the default factory makes it.
TNtrvDevice &DeviceOf(TDeviceModel &model)
{
    return static_cast<TNtrvModel &>(model).Device();
}

// Shift+F10 counts only with Shift alone, since any other modifier fails the equality test.
bool OpensOutputMenu(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Menu || key->key() == Qt::Key_Space
        || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
        || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
}

} // namespace

QString TfmConfNTRV::Caption()
{
    return QStringLiteral("Контроллер видеофиксации");
}

TDocumentType NtrvDocumentType()
{
    return {dtNTRV, TfmConfNTRV::Caption(),
            [](ModelFactory factory) { return new TfmConfNTRV(std::move(factory)); }};
}

TfmConfNTRV::TfmConfNTRV(ModelFactory factory, QWidget *parent)
    : TfmBaseMDI(dtNTRV, Caption(),
                 factory ? std::move(factory) : [] { return std::make_unique<TNtrvModel>(); }, parent)
{
    setObjectName(QStringLiteral("TfmConfNTRV"));
    // The model object stays the same for the document's life; loads and
    // undo replace what it holds.
    FPorts = std::make_unique<TNtrvPortModel>(DeviceOf(Document().Model()), FMenu);
    CreateControls();
    SetClientSize(559, 345);
    BindControls();
    ShowDocument();
    pgcConf->ShowPage(pgMain);
}

TfmConfNTRV::~TfmConfNTRV()
{
    // The controls go after this part of the window, and a signal they send
    // on their way out must not reach it any more.
    sgPorts->removeEventFilter(this);
    // findChildren searches recursively, so nested controls lose their connections to this window
    // as well.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

const TNtrvModel &TfmConfNTRV::Model() const
{
    return static_cast<const TNtrvModel &>(Document().Model());
}

void TfmConfNTRV::BindControls()
{
    connect(btnApply, &QPushButton::clicked, this, &TfmConfNTRV::Apply);
    auto fields = Fields().For<TNtrvModel>();
    fields.CheckVia(cbEthernet, [](const TNtrvModel &m) { return m.Device().Ethernet(); },
                    [](TNtrvModel &m, bool on) { m.Device().SetEthernet(on); });
    fields.CheckVia(cbServer, [](const TNtrvModel &m) { return m.Device().Server(); },
                    [](TNtrvModel &m, bool on) { m.Device().SetServer(on); });
    // Switching a feature shows the first page, where its tab appears.
    for (QCheckBox *feature : {cbEthernet, cbServer})
        connect(feature, &QCheckBox::clicked, this, [this] { pgcConf->ShowPage(pgMain); });
    fields.CheckVia(cbUseDHCP, [](const TNtrvModel &m) { return m.Device().Dhcp(); },
                    [](TNtrvModel &m, bool on) { m.Device().SetDhcp(on); });
    fields.CheckVia(cbPing, [](const TNtrvModel &m) { return m.Device().Ping(); },
                    [](TNtrvModel &m, bool on) { m.Device().SetPing(on); });
    // Every group of the edit is filled, so its text always parses.
    fields.MacVia(edMAC, [](const TNtrvModel &m) { return m.Device().MacText(); },
                  [](TNtrvModel &m, const QString &text) { m.Device().SetMacText(text); });
    fields.AddressVia(edIP, [](const TNtrvModel &m) { return ToAddress(m.Device().Ip()); },
                      [](TNtrvModel &m, quint32 a) { m.Device().SetIp(FromAddress(a)); });
    fields.AddressVia(edGate, [](const TNtrvModel &m) { return ToAddress(m.Device().Gate()); },
                      [](TNtrvModel &m, quint32 a) { m.Device().SetGate(FromAddress(a)); });
    fields.AddressVia(edMask, [](const TNtrvModel &m) { return ToAddress(m.Device().Mask()); },
                      [](TNtrvModel &m, quint32 a) { m.Device().SetMask(FromAddress(a)); });
    fields.NumberVia(sePort, [](const TNtrvModel &m) { return int(m.Device().Port()); },
                     [](TNtrvModel &m, int port) { m.Device().SetPort(quint16(port)); });
    connect(btnNewMAC, &QPushButton::clicked, this, &TfmConfNTRV::NewMac);

    // Lets eventFilter see the grid's key presses before the table handles them.
    sgPorts->installEventFilter(this);
    connect(sgPorts, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = sgPorts->indexAt(pos);
        // A right click below the last row opens nothing.
        if (index.isValid())
            OnGridMenuRequested(index);
    });
    connect(pmOutputs, &TNtrvOutputPopup::OutputChosen, this, &TfmConfNTRV::ChooseOutput);
}

void TfmConfNTRV::ShowModel()
{
    ShowPorts();
    ShowCounts();
}

void TfmConfNTRV::UpdateView()
{
    ShowFeatureTabs();
    // While DHCP is on, the address edits are greyed but keep their values.
    const bool manual = !Model().Device().Dhcp();
    for (TIPAddressEdit *edit : {edIP, edGate, edMask})
        edit->setEnabled(manual);
}

void TfmConfNTRV::Loaded()
{
    pgcConf->ShowPage(pgMain);
}

void TfmConfNTRV::ShowPorts()
{
    FMenu.Rebuild(Model().Device());
    pmOutputs->Rebuild(FMenu);
    FPorts->Refresh();
}

void TfmConfNTRV::ShowCounts()
{
    seVrsCount->ShowValue(Model().Device().ControllerCount());
    seOutCount->ShowValue(Model().Device().PortCount());
}

void TfmConfNTRV::Apply()
{
    // Commits text that was typed but not yet confirmed, so value() sees what the user entered.
    seVrsCount->interpretText();
    seOutCount->interpretText();
    const int controllers = seVrsCount->value();
    const int ports = seOutCount->value();
    const TNtrvDevice &shown = Model().Device();
    // A count the user left alone is the model's own, also one the spin
    // edit could not have taken: applying it changes nothing.
    if (controllers != shown.ControllerCount() || ports != shown.PortCount()) {
        Document().Change([controllers, ports](TDeviceModel &m) {
            TNtrvDevice &d = DeviceOf(m);
            if (controllers != d.ControllerCount())
                d.SetControllerCount(controllers);
            d.SetPortCount(ports);
        });
    }
    // The output menu is rebuilt before the grid names the outputs, so no
    // port keeps the name of an output that is gone.
    ShowPorts();
    // Runs even when nothing changed, so spin edits the user left inconsistent show the model's
    // counts again.
    ShowCounts();
}

void TfmConfNTRV::OnGridMenuRequested(const QModelIndex &index)
{
    // Also moves the current cell to that row, so the keyboard carries on from there.
    sgPorts->setCurrentIndex(index);
    OpenOutputMenu(index.row());
}

void TfmConfNTRV::OpenOutputMenu(int port)
{
    if (port < 0 || port >= FPorts->rowCount())
        return;
    // Remembered because OutputChosen carries only the tag, not the port.
    FMenuPort = port;
    QModelIndex cell = sgPorts->currentIndex();
    // The current cell is kept if it is already on the row; otherwise focus goes to the output
    // column.
    if (cell.row() != port) {
        cell = FPorts->index(port, TNtrvPortModel::OutputColumn);
        sgPorts->setCurrentIndex(cell);
    }
    const TNtrvDevice &d = Model().Device();
    // Any output some port already watches is greyed, including the one this port watches itself.
    pmOutputs->EnableOutputs([&d](int tag) { return TNtrvOutputMenu::OutputFree(d, tag); });
    sgPorts->scrollTo(cell);
    const QRect rect = sgPorts->visualRect(cell);
    // Opens under the cell's bottom-left corner. popup does not block, so the choice arrives later
    // through OutputChosen.
    pmOutputs->popup(sgPorts->viewport()->mapToGlobal(rect.bottomLeft()));
}

void TfmConfNTRV::ChooseOutput(int tag)
{
    if (FMenuPort < 0 || FMenuPort >= FPorts->rowCount())
        return;
    // Tag 0 ("[Нет]") means unwired, and tag 5 means channel 4.
    const int channel = tag == 0 ? int(TNtrvDevice::kUnwired) : tag - 1;
    // Choosing the output the port already has records no change.
    if (channel == Model().Device().Wire(FMenuPort))
        return;
    const QModelIndex cell = FPorts->index(FMenuPort, TNtrvPortModel::OutputColumn);
    // The wiring is written by setData from inside the document change, and setData also tells the
    // grid.
    Document().Change([this, cell, channel](TDeviceModel &) {
        FPorts->setData(cell, channel, TNtrvPortModel::ChannelRole);
    });
}

void TfmConfNTRV::ShowFeatureTabs()
{
    const TNtrvDevice &d = Model().Device();
    pgcConf->SetTabVisible(pgEthernet, d.Ethernet());
    pgcConf->SetTabVisible(pgServer, d.Server());
    // The main tab shows only while a feature is on. With both off, no tab is left and the bar
    // hides.
    pgcConf->SetTabVisible(pgMain, d.Ethernet() || d.Server());
}

void TfmConfNTRV::NewMac()
{
    // The MAC goes through Document().Change like the other model edits.
    Document().Change([](TDeviceModel &m) { DeviceOf(m).NewRandomMac(); });
}

bool TfmConfNTRV::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the grid itself are taken. Returning true keeps the table from also
    // acting on Space or Enter.
    if (watched == sgPorts && event->type() == QEvent::KeyPress
        && OpensOutputMenu(static_cast<QKeyEvent *>(event))) {
        OpenOutputMenu(sgPorts->currentIndex().row());
        return true;
    }
    return TfmBaseMDI::eventFilter(watched, event);
}

} // namespace vrs
