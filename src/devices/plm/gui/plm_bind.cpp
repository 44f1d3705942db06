// How the PLM window's controls store their values in the model.
#include "devices/plm/gui/plm_window.h"

#include "devices/plm/gui/plm_ids.h"
#include "ui/reg_frame.h"
#include "devices/plm/random_mac.h"
#include "document/document.h"
#include "ui/field_bindings.h"
#include "ui/limit_spin_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace vrs {

namespace {

TPLMConfig &Config(TDeviceModel &model)
{
    // The cast is unchecked: the document's model must be a TPLMConfig for every binding in this
    // window.
    return static_cast<TPLMConfig &>(model);
}

} // namespace

void TfmConfPLM::BindControls()
{
    // Each field shows and stores one value; `ref` lambdas give it from a
    // const configuration for showing and from a mutable one for storing.
    auto fields = Fields().For<TPLMConfig>();
    // Each text field is given its typing limit together with its binding, so the edit cannot hold
    // more than the configuration accepts.
    fields.Text(edObjectTitle, [](auto &m) -> auto & { return m.General().ObjectTitle; },
                kMaxPlmTextLength);
    fields.Text(edSID, [](auto &m) -> auto & { return m.General().SID; }, kMaxPlmTextLength);
    fields.Text(edOID, [](auto &m) -> auto & { return m.General().OID; }, kMaxPlmTextLength);
    fields.Number(ysMinConnectionTime, [](auto &m) -> auto & { return m.General().MinConnectionTime; });
    fields.Number(ysMaxConnectionTime, [](auto &m) -> auto & { return m.General().MaxConnectionTime; });
    fields.Number(ysTimeCorrectionInterval,
                  [](auto &m) -> auto & { return m.General().TimeCorrectionInterval; });
    fields.Number(ysMaxPackageSize, [](auto &m) -> auto & { return m.General().MaxPackageSize; });
    fields.ChoiceVia(
        comboTimeSource, [](const TPLMConfig &m) { return int(m.General().ClockSource); },
        [](TPLMConfig &m, int index) {
            // A combo with no current item reports -1, which is stored as None; any other index is
            // cast straight to TTimeSource, so the combo items must follow the enumerators' order.
            m.General().ClockSource = index < 0 ? TTimeSource::None : TTimeSource(index);
        });
    fields.Check(chkHackDetectorEnabled, [](auto &m) -> auto & { return m.General().DoorSensor; });
    fields.Check(cbUsesEthernet, [](auto &m) -> auto & { return m.Ethernet().Enabled; });
    fields.Check(cbUsesGPRS, [](auto &m) -> auto & { return m.Gprs().Enabled; });
    // Both flags may be clear after a load: then neither option is chosen.
    fields.ChoiceVia(
        FPriorityGroup,
        [](const TPLMConfig &m) {
            // When both flags are set, Ethernet is shown as chosen; -1 leaves both buttons
            // unchecked.
            return m.Priority().Ethernet() ? kPriorityEthernet
                                           : m.Priority().Gprs() ? kPriorityGprs : -1;
        },
        [](TPLMConfig &m, int id) {
            // Any id other than kPriorityEthernet is taken as GPRS.
            if (id == kPriorityEthernet)
                m.Priority().SetEthernet(true);
            else
                m.Priority().SetGprs(true);
        });
    fields.Check(cbUseSOModule, [](auto &m) -> auto & { return m.SO().Enabled; });
    fields.Check(cbUseSensorsModule, [](auto &m) -> auto & { return m.Detector().Enabled; });

    // Identifier edits bypass the field bindings: kind and module arrive as the table row's raw
    // bytes and are cast back to the enums before the value is stored through a document change.
    plmids::OnEdit(*FIds, this, [this](quint8 kind, quint8 module, quint16 value) {
        Document().Change([kind, module, value](TDeviceModel &m) {
            Config(m).Identifiers().SetValue(TIdKind(kind), TIdModule(module), value);
        });
    });

    fields.Text(edPIN, [](auto &m) -> auto & { return m.Gprs().Pin; }, kMaxPinLength);
    fields.Text(edAPN, [](auto &m) -> auto & { return m.Gprs().Apn; }, kMaxPlmTextLength);
    fields.Text(edLogin, [](auto &m) -> auto & { return m.Gprs().Login; }, kMaxPlmTextLength);
    fields.Text(edPassword, [](auto &m) -> auto & { return m.Gprs().Password; }, kMaxPlmTextLength);
    fields.Text(edRegIP, [](auto &m) -> auto & { return m.Gprs().Server.Address; }, kMaxPlmTextLength);
    fields.Number(edRegPort, [](auto &m) -> auto & { return m.Gprs().Server.Port; });
    fields.Check(cbFixServer, [](auto &m) -> auto & { return m.Gprs().Server.Fixed; });

    fields.Text(edSOName, [](auto &m) -> auto & { return m.SO().Name; }, kMaxPlmTextLength);
    fields.Number(intRetentionTime, [](auto &m) -> auto & { return m.SO().RetentionTime; });
    fields.Check(cbSendPhaseChanges, [](auto &m) -> auto & { return m.SO().SendPhaseChanges; });

    fields.Text(edDetName, [](auto &m) -> auto & { return m.Detector().Name; }, kMaxPlmTextLength);

    fields.Text(edMAC, [](auto &m) -> auto & { return m.Ethernet().Mac; }, kMaxMacLength);
    fields.Text(edSelfIP, [](auto &m) -> auto & { return m.Ethernet().Ip; }, kMaxIPv4TextLength);
    fields.Text(edGateIP, [](auto &m) -> auto & { return m.Ethernet().Gateway; }, kMaxIPv4TextLength);
    fields.Text(edMask, [](auto &m) -> auto & { return m.Ethernet().Mask; }, kMaxIPv4TextLength);
    fields.Check(cbUseDHCP, [](auto &m) -> auto & { return m.Ethernet().Dhcp; });
    fields.Check(cbCanPing, [](auto &m) -> auto & { return m.Ethernet().Ping; });
    fields.Text(edServerIP, [](auto &m) -> auto & { return m.Ethernet().Server.Address; },
                kMaxPlmTextLength);
    fields.Number(edServerPort, [](auto &m) -> auto & { return m.Ethernet().Server.Port; });
    fields.Check(cbFixEthServer, [](auto &m) -> auto & { return m.Ethernet().Server.Fixed; });
    connect(btnRandMac, &QPushButton::clicked, this, [this] {
        // The random MAC is written as a document change, like any other edit, rather than into
        // the edit widget.
        Document().Change([](TDeviceModel &m) { Config(m).Ethernet().Mac = RandomMacText(); });
    });

    // Changing the page changes which list "+" and "–" act on, so their enabled state is
    // recomputed.
    connect(pgcConf, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
    // "Default" restores the list the document was made with: the site's.
    for (TfrmReg *frame : {frmRegGPRS, frmRegEthernet}) {
        // The defaults source is only asked when "Default" is used, so it returns the model's site
        // list as it is at that moment.
        frame->SetDefaultsSource([this] { return Model().SiteRegServers(); });
        // A change in either frame stores both lists and recomputes the actions, because "–"
        // depends on whether the shown list still has servers.
        connect(frame, &TfrmReg::Changed, this, [this] {
            StoreRegServers();
            UpdateActions();
        });
    }
}

void TfmConfPLM::StoreRegServers()
{
    // "Default" over the default list changes nothing: no step to undo.
    if (Model().Gprs().RegServers == frmRegGPRS->Servers()
        && Model().Ethernet().RegServers == frmRegEthernet->Servers())
        return;
    // Both lists go into one change and are read from the frames when the change runs, so the
    // model and the frames agree afterwards.
    Document().Change([this](TDeviceModel &m) {
        Config(m).Gprs().RegServers = frmRegGPRS->Servers();
        Config(m).Ethernet().RegServers = frmRegEthernet->Servers();
    });
}

} // namespace vrs
