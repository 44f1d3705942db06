#include "devices/ntrv/gui/ntrv_window.h"

#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_page_control.h"
#include "devices/ntrv/gui/ntrv_port_model.h"
#include "ui/ip_address_edit.h"
#include "ui/mac_edit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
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
    return {dtNTRV, TfmConfNTRV::Caption(), QStringLiteral("ntrv"), [] { return new TfmConfNTRV; }};
}

TfmConfNTRV::TfmConfNTRV(QWidget *parent) : TfmBaseMDI(dtNTRV, Caption(), parent)
{
    setObjectName(QStringLiteral("TfmConfNTRV"));
    FPorts = std::make_unique<TNtrvPortModel>(FModel.device(), FMenu);
    CreateControls();
    SetClientSize(559, 345);
    ConnectControls();
    ResetDocument();
}

TfmConfNTRV::~TfmConfNTRV()
{
    // The controls go after this part of the window, and an edit that loses
    // the focus on its way out must not reach the model any more.
    edMAC->removeEventFilter(this);
    sgPorts->removeEventFilter(this);
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void TfmConfNTRV::ConnectControls()
{
    connect(btnApply, &QPushButton::clicked, this, &TfmConfNTRV::Apply);
    connect(cbEthernet, &QCheckBox::toggled, this, [this](bool on) {
        FModel.device().SetEthernet(on);
        ShowFeatureTabs();
    });
    connect(cbServer, &QCheckBox::toggled, this, [this](bool on) {
        FModel.device().SetServer(on);
        ShowFeatureTabs();
    });
    connect(cbUseDHCP, &QCheckBox::toggled, this, [this](bool on) {
        FModel.device().SetDhcp(on);
        EnableAddressEdits();
    });
    connect(cbPing, &QCheckBox::toggled, this, [this](bool on) { FModel.device().SetPing(on); });

    edMAC->installEventFilter(this);
    for (TIPAddressEdit *edit : {edIP, edGate, edMask})
        connect(edit, &TIPAddressEdit::editingFinished, this, &TfmConfNTRV::CommitEdits);
    connect(sePort, &QSpinBox::editingFinished, this, &TfmConfNTRV::CommitEdits);
    connect(btnNewMAC, &QPushButton::clicked, this, &TfmConfNTRV::NewMac);

    sgPorts->installEventFilter(this);
    connect(sgPorts, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = sgPorts->indexAt(pos);
        if (index.isValid())
            OnGridMenuRequested(index);
    });
    connect(pmOutputs, &TNtrvOutputPopup::OutputChosen, this, &TfmConfNTRV::ChooseOutput);
}

void TfmConfNTRV::ResetDocument()
{
    FModel.Reset();
    ShowModel();
    pgcConf->ShowPage(pgMain);
}

std::optional<JsonValue> TfmConfNTRV::BuildDocument() const
{
    return FModel.BuildJSON();
}

bool TfmConfNTRV::LoadDocument(const JsonValue &root, QString *message)
{
    // The model loads all or nothing; the base shows it after a success,
    // which also rebuilds the grid and the menu for the loaded counts.
    return FModel.LoadJSON(root, message);
}

void TfmConfNTRV::ShowModel()
{
    ShowPorts();
    const NtrvDevice &d = FModel.device();
    {
        const QSignalBlocker b1(cbEthernet), b2(cbServer), b3(cbUseDHCP), b4(cbPing);
        cbEthernet->setChecked(d.Ethernet());
        cbServer->setChecked(d.Server());
        cbUseDHCP->setChecked(d.Dhcp());
        cbPing->setChecked(d.Ping());
    }
    edMAC->SetMacText(d.MacText());
    edIP->SetAddress(ToAddress(d.Ip()));
    edGate->SetAddress(ToAddress(d.Gate()));
    edMask->SetAddress(ToAddress(d.Mask()));
    sePort->setValue(d.Port());
    FShownPort = sePort->value();
    seVrsCount->setValue(d.ControllerCount());
    seOutCount->setValue(d.PortCount());
    ShowFeatureTabs();
    EnableAddressEdits();
}

void TfmConfNTRV::CommitEdits()
{
    NtrvDevice &d = FModel.device();
    // Every group of the edit is filled, so the text always parses.
    d.SetMacText(edMAC->MacText());
    d.SetIp(FromAddress(edIP->Address()));
    d.SetGate(FromAddress(edGate->Address()));
    d.SetMask(FromAddress(edMask->Address()));
    sePort->interpretText();
    if (sePort->value() != FShownPort) {
        d.SetPort(quint16(sePort->value()));
        FShownPort = sePort->value();
    }
}

void TfmConfNTRV::ShowPorts()
{
    FMenu.Rebuild(FModel.device());
    pmOutputs->Rebuild(FMenu);
    FPorts->Refresh();
}

void TfmConfNTRV::Apply()
{
    // Showing the model below fills every edit again; nothing typed may be
    // lost to that.
    CommitEdits();
    NtrvDevice &d = FModel.device();
    if (seVrsCount->value() != d.ControllerCount())
        d.SetControllerCount(seVrsCount->value());
    d.SetPortCount(seOutCount->value());
    // Showing the model rebuilds the output menu before the grid names the
    // outputs, so no port keeps the name of an output that is gone.
    ShowModel();
}

void TfmConfNTRV::OnGridMenuRequested(const QModelIndex &index)
{
    sgPorts->setCurrentIndex(index);
    OpenOutputMenu(index.row());
}

void TfmConfNTRV::OpenOutputMenu(int port)
{
    if (port < 0 || port >= FPorts->rowCount())
        return;
    FMenuPort = port;
    QModelIndex cell = sgPorts->currentIndex();
    if (cell.row() != port) {
        cell = FPorts->index(port, TNtrvPortModel::OutputColumn);
        sgPorts->setCurrentIndex(cell);
    }
    const NtrvDevice &d = FModel.device();
    pmOutputs->EnableOutputs([&d](int tag) { return TNtrvOutputMenu::OutputFree(d, tag); });
    sgPorts->scrollTo(cell);
    const QRect rect = sgPorts->visualRect(cell);
    pmOutputs->popup(sgPorts->viewport()->mapToGlobal(rect.bottomLeft()));
}

void TfmConfNTRV::ChooseOutput(int tag)
{
    if (FMenuPort < 0 || FMenuPort >= FPorts->rowCount())
        return;
    const int channel = tag == 0 ? int(NtrvDevice::kUnwired) : tag - 1;
    FPorts->setData(FPorts->index(FMenuPort, TNtrvPortModel::OutputColumn), channel,
                    TNtrvPortModel::ChannelRole);
}

void TfmConfNTRV::ShowFeatureTabs()
{
    const NtrvDevice &d = FModel.device();
    pgcConf->SetTabVisible(pgEthernet, d.Ethernet());
    pgcConf->SetTabVisible(pgServer, d.Server());
    pgcConf->SetTabVisible(pgMain, d.Ethernet() || d.Server());
    pgcConf->ShowPage(pgMain);
}

void TfmConfNTRV::EnableAddressEdits()
{
    const bool manual = !FModel.device().Dhcp();
    for (TIPAddressEdit *edit : {edIP, edGate, edMask})
        edit->setEnabled(manual);
}

void TfmConfNTRV::NewMac()
{
    FModel.device().NewRandomMac();
    edMAC->SetMacText(FModel.device().MacText());
}

bool TfmConfNTRV::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edMAC && event->type() == QEvent::FocusOut)
        CommitEdits();
    if (watched == sgPorts && event->type() == QEvent::KeyPress
        && OpensOutputMenu(static_cast<QKeyEvent *>(event))) {
        OpenOutputMenu(sgPorts->currentIndex().row());
        return true;
    }
    return TfmBaseMDI::eventFilter(watched, event);
}

} // namespace vrs
