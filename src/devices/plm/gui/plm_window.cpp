#include "devices/plm/gui/plm_window.h"

#include "devices/plm/gui/plm_form.h"
#include "devices/plm/gui/plm_ids.h"
#include "devices/plm/gui/reg_frame.h"
#include "devices/plm/gui/sensor_lists.h"
#include "ui/identifier_table.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vrs {

QString TfmConfPLM::Caption()
{
    return QStringLiteral("Конфигурация ПЛМ");
}

TfmConfPLM::TfmConfPLM(QWidget *parent) : TfmBaseMDI(dtPLM, Caption(), parent)
{
    setObjectName(QStringLiteral("TfmConfPLM"));
    FLists = std::make_unique<TSensorLists>(FModel.Sensors());
    FIds.reset(plmids::NewTable(nullptr));
    BuildTopBar();

    pgcConf = new QTabWidget(Client());
    pgcConf->setObjectName(QStringLiteral("pgcConf"));
    pgcConf->setAccessibleName(Caption());
    plmform::ButtonTabs(pgcConf);
    pgcConf->addTab(BuildGeneralPage(), QStringLiteral("Общие"));
    pgcConf->addTab(BuildIdsPage(), QStringLiteral("Идентификаторы"));
    pgcConf->addTab(BuildGprsPage(), QStringLiteral("GPRS"));
    pgcConf->addTab(BuildSOPage(), QStringLiteral("СО / КНО"));
    pgcConf->addTab(BuildDetectorsPage(), QStringLiteral("Контроллер датчиков"));
    pgcConf->addTab(BuildEthernetPage(), QStringLiteral("Ethernet"));
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcConf);
    SetClientSize(640, 470);

    BindControls();
    BindSensorLists();
    ShowModel();
}

TfmConfPLM::~TfmConfPLM()
{
    // The pages go first, while this window is whole: their views may still
    // store an edit into the item models, and their signals reach handlers
    // of this class, which must not run once its members are gone.
    delete pgcConf;
}

std::optional<JsonValue> TfmConfPLM::BuildDocument() const
{
    return FModel.BuildJSON();
}

bool TfmConfPLM::LoadDocument(const JsonValue &root, QString *message)
{
    // A document the model refuses must leave the lists (and an edit open in
    // them) alone, so it is tried on a scratch configuration first.
    {
        TPLMConfig probe;
        if (!probe.LoadJSON(root, message))
            return false;
    }
    // The load swaps the sensors model's objects: both lists are rebuilt
    // around it, which closes their editors before any row is touched again.
    return FLists->Reload([&] { return FModel.LoadJSON(root, message); });
}

void TfmConfPLM::ShowModel()
{
    const TPLMValues &v = FModel.Values();
    FShowing = true;
    edObjectTitle->setText(v.General.ObjectTitle);
    edSID->setText(v.General.SID);
    edOID->setText(v.General.OID);
    ysMinConnectionTime->setValue(v.General.MinConnectionTime);
    ysMaxConnectionTime->setValue(v.General.MaxConnectionTime);
    ysTimeCorrectionInterval->setValue(v.General.TimeCorrectionInterval);
    ysMaxPackageSize->setValue(v.General.MaxPackageSize);
    comboTimeSource->setCurrentIndex(int(v.General.ClockSource));
    chkHackDetectorEnabled->setChecked(v.General.DoorSensor);
    cbUsesEthernet->setChecked(v.Ethernet.Enabled);
    cbUsesGPRS->setChecked(v.Gprs.Enabled);
    // Both flags may be clear after a load: then neither option is chosen.
    FPriorityGroup->setExclusive(false);
    rbMainEthernet->setChecked(v.Priority.Ethernet());
    rbMainGPRS->setChecked(v.Priority.Gprs());
    FPriorityGroup->setExclusive(true);
    cbUseSOModule->setChecked(v.SO.Enabled);
    cbUseSensorsModule->setChecked(v.Detector.Enabled);

    plmids::Show(*FIds, [&v](quint8 kind, quint8 module) {
        return v.Ids.Value(IdKind(kind), IdModule(module));
    });

    edPIN->setText(v.Gprs.Pin);
    edAPN->setText(v.Gprs.Apn);
    edLogin->setText(v.Gprs.Login);
    edPassword->setText(v.Gprs.Password);
    edRegIP->setText(v.Gprs.Server.Address);
    edRegPort->setValue(v.Gprs.Server.Port);
    cbFixServer->setChecked(v.Gprs.Server.Fixed);
    frmRegGPRS->SetServers(v.Gprs.RegServers);

    edSOName->setText(v.SO.Name);
    intRetentionTime->setValue(v.SO.RetentionTime);
    cbSendPhaseChanges->setChecked(v.SO.SendPhaseChanges);

    edDetName->setText(v.Detector.Name);
    vtBlocks->expandAll();

    edMAC->setText(v.Ethernet.Mac);
    edSelfIP->setText(v.Ethernet.Ip);
    edGateIP->setText(v.Ethernet.Gateway);
    edMask->setText(v.Ethernet.Mask);
    cbUseDHCP->setChecked(v.Ethernet.Dhcp);
    cbCanPing->setChecked(v.Ethernet.Ping);
    edServerIP->setText(v.Ethernet.Server.Address);
    edServerPort->setValue(v.Ethernet.Server.Port);
    cbFixEthServer->setChecked(v.Ethernet.Server.Fixed);
    frmRegEthernet->SetServers(v.Ethernet.RegServers);
    FShowing = false;

    pgcConf->setCurrentIndex(pgGeneral);
    ApplyVisibility();
    UpdateActions();
}

void TfmConfPLM::CommitEdits()
{
    // A number typed into a spin edit is taken only when the edit is
    // interpreted (on leaving it); a save or write must not miss it.
    const QList<QAbstractSpinBox *> boxes = pgcConf->findChildren<QAbstractSpinBox *>();
    for (QAbstractSpinBox *box : boxes)
        box->interpretText();
    // Texts reach the model as they are typed, so nothing is pending there.
}

void TfmConfPLM::ApplyVisibility()
{
    const bool dhcp = cbUseDHCP->isChecked();
    for (QLineEdit *edit : {edSelfIP, edGateIP, edMask})
        edit->setEnabled(!dhcp);
    pgcConf->setTabVisible(pgGPRS, cbUsesGPRS->isChecked());
    pgcConf->setTabVisible(pgSO, cbUseSOModule->isChecked());
    pgcConf->setTabVisible(pgDetectors, cbUseSensorsModule->isChecked());
    pgcConf->setTabVisible(pgEthernet, cbUsesEthernet->isChecked());
}

TDocumentType PlmDocumentType()
{
    TDocumentType type;
    type.Type = dtPLM;
    type.Caption = TfmConfPLM::Caption();
    type.RootKey = QStringLiteral("asudd");
    type.Create = [] { return new TfmConfPLM; };
    return type;
}

} // namespace vrs
