// How the PLM window's controls store their values in the model.
#include "devices/plm/gui/plm_window.h"

#include "devices/plm/gui/reg_frame.h"
#include "devices/plm/random_mac.h"
#include "devices/plm/gui/plm_ids.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

namespace vrs {

void TfmConfPLM::BindControls()
{
    // Each control writes one value; while ShowModel fills the controls
    // their signals carry the model's own values and are skipped.
    const auto onText = [this](QLineEdit *edit, std::function<void(const QString &)> store) {
        connect(edit, &QLineEdit::textChanged, this, [this, store](const QString &value) {
            if (!FShowing)
                store(value);
        });
    };
    const auto onNumber = [this](QSpinBox *box, std::function<void(quint16)> store) {
        connect(box, &QSpinBox::valueChanged, this, [this, store](int value) {
            if (!FShowing)
                store(quint16(value));
        });
    };
    // A switch that shows or hides a page, or enables fields, applies the
    // rules again even while the model is shown.
    const auto onCheck = [this](QCheckBox *check, std::function<void(bool)> store, bool rules) {
        connect(check, &QCheckBox::toggled, this, [this, store, rules](bool on) {
            if (!FShowing)
                store(on);
            if (rules && !FShowing)
                ApplyVisibility();
        });
    };

    TGeneralSettings &g = FModel.General();
    onText(edObjectTitle, [&g](const QString &v) { g.ObjectTitle = v; });
    onText(edSID, [&g](const QString &v) { g.SID = v; });
    onText(edOID, [&g](const QString &v) { g.OID = v; });
    onNumber(ysMinConnectionTime, [&g](quint16 v) { g.MinConnectionTime = v; });
    onNumber(ysMaxConnectionTime, [&g](quint16 v) { g.MaxConnectionTime = v; });
    onNumber(ysTimeCorrectionInterval, [&g](quint16 v) { g.TimeCorrectionInterval = v; });
    onNumber(ysMaxPackageSize, [&g](quint16 v) { g.MaxPackageSize = v; });
    connect(comboTimeSource, &QComboBox::currentIndexChanged, this, [this, &g](int index) {
        if (!FShowing)
            g.ClockSource = index < 0 ? TimeSource::None : TimeSource(index);
    });
    onCheck(chkHackDetectorEnabled, [&g](bool on) { g.DoorSensor = on; }, false);
    onCheck(cbUsesEthernet, [this](bool on) { FModel.Ethernet().Enabled = on; }, true);
    onCheck(cbUsesGPRS, [this](bool on) { FModel.Gprs().Enabled = on; }, true);
    connect(rbMainEthernet, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !FShowing)
            FModel.Priority().SetEthernet(true);
    });
    connect(rbMainGPRS, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !FShowing)
            FModel.Priority().SetGprs(true);
    });
    onCheck(cbUseSOModule, [this](bool on) { FModel.SO().Enabled = on; }, true);
    onCheck(cbUseSensorsModule, [this](bool on) { FModel.Detector().Enabled = on; }, true);

    plmids::OnEdit(*FIds, this, [this](quint8 kind, quint8 module, quint16 value) {
        if (!FShowing)
            FModel.Identifiers().SetValue(IdKind(kind), IdModule(module), value);
    });

    TGprsSettings &gprs = FModel.Gprs();
    onText(edPIN, [&gprs](const QString &v) { gprs.Pin = v; });
    onText(edAPN, [&gprs](const QString &v) { gprs.Apn = v; });
    onText(edLogin, [&gprs](const QString &v) { gprs.Login = v; });
    onText(edPassword, [&gprs](const QString &v) { gprs.Password = v; });
    onText(edRegIP, [&gprs](const QString &v) { gprs.Server.Address = v; });
    onNumber(edRegPort, [&gprs](quint16 v) { gprs.Server.Port = v; });
    onCheck(cbFixServer, [&gprs](bool on) { gprs.Server.Fixed = on; }, false);

    TSOSettings &so = FModel.SO();
    onText(edSOName, [&so](const QString &v) { so.Name = v; });
    onNumber(intRetentionTime, [&so](quint16 v) { so.RetentionTime = v; });
    onCheck(cbSendPhaseChanges, [&so](bool on) { so.SendPhaseChanges = on; }, false);

    onText(edDetName, [this](const QString &v) { FModel.Detector().Name = v; });

    TEthernetSettings &eth = FModel.Ethernet();
    onText(edMAC, [&eth](const QString &v) { eth.Mac = v; });
    onText(edSelfIP, [&eth](const QString &v) { eth.Ip = v; });
    onText(edGateIP, [&eth](const QString &v) { eth.Gateway = v; });
    onText(edMask, [&eth](const QString &v) { eth.Mask = v; });
    onCheck(cbUseDHCP, [&eth](bool on) { eth.Dhcp = on; }, true);
    onCheck(cbCanPing, [&eth](bool on) { eth.Ping = on; }, false);
    onText(edServerIP, [&eth](const QString &v) { eth.Server.Address = v; });
    onNumber(edServerPort, [&eth](quint16 v) { eth.Server.Port = v; });
    onCheck(cbFixEthServer, [&eth](bool on) { eth.Server.Fixed = on; }, false);
    connect(btnRandMac, &QPushButton::clicked, this, [this] { edMAC->setText(RandomMacText()); });

    connect(pgcConf, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
    for (TfrmReg *frame : {frmRegGPRS, frmRegEthernet})
        connect(frame, &TfrmReg::Changed, this, [this] {
            if (!FShowing)
                StoreRegServers();
            UpdateActions();
        });
}

void TfmConfPLM::StoreRegServers()
{
    FModel.Gprs().RegServers = frmRegGPRS->Servers();
    FModel.Ethernet().RegServers = frmRegEthernet->Servers();
}

} // namespace vrs
