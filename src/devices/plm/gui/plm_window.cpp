/*
 * Builds and drives the PLM document window. The constructor wraps the model's sensors in
 * TSensorLists, creates the identifier table, builds the six pages in Page order, then binds the
 * controls and the lists and shows the document. BeginReplace and EndReplace bracket each
 * replacement of the model's contents with a reload of both lists, nested so that the lists reopen
 * in reverse order. ShowModel copies the identifiers and registration servers into their views;
 * UpdateView refreshes the page visibility and the "+"/"–" actions.
 */
#include "devices/plm/gui/plm_window.h"

#include "devices/plm/gui/plm_form.h"
#include "devices/plm/gui/plm_ids.h"
#include "ui/reg_frame.h"
#include "devices/plm/gui/sensor_lists.h"
#include "document/document.h"
#include "ui/identifier_table.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vrs {

QString TfmConfPLM::Caption()
{
    return QStringLiteral("Конфигурация ПЛМ");
}

TfmConfPLM::TfmConfPLM(ModelFactory factory, QWidget *parent)
    : TfmBaseMDI(dtPLM, Caption(),
                 factory ? std::move(factory) : [] { return std::make_unique<TPLMConfig>(); }, parent)
{
    setObjectName(QStringLiteral("TfmConfPLM"));
    // The model object stays the same for the document's life; loads and
    // undo replace what it holds, around a reset of both lists.
    FLists = std::make_unique<TSensorLists>(
        static_cast<TPLMConfig &>(Document().Model()).Sensors());
    FLists->SetEditScope(Document().Scope());
    // The table has no Qt parent; FIds alone owns it.
    FIds.reset(plmids::NewTable(nullptr));
    BuildTopBar();

    pgcConf = new QTabWidget(Client());
    pgcConf->setObjectName(QStringLiteral("pgcConf"));
    pgcConf->setAccessibleName(Caption());
    plmform::ButtonTabs(pgcConf);
    // Tabs are added in Page enum order, so pgGeneral..pgEthernet are their indexes.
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
    ShowDocument();
}

TfmConfPLM::~TfmConfPLM()
{
    // The pages go first, while this window is whole: their views may still
    // store an edit into the item models, and their signals reach handlers
    // of this class, which must not run once its members are gone.
    delete pgcConf;
}

const TPLMConfig &TfmConfPLM::Model() const
{
    return static_cast<const TPLMConfig &>(Document().Model());
}

void TfmConfPLM::BeginReplace()
{
    // Trends begins first and ends last, so the two reloads nest.
    FLists->Trends().BeginReload();
    FLists->Blocks().BeginReload();
}

void TfmConfPLM::EndReplace()
{
    FLists->Blocks().EndReload();
    FLists->Trends().EndReload();
}

void TfmConfPLM::ShowModel()
{
    const TPLMValues &v = Model().Values();
    // The table asks for each kind/module pair, and the lambda reads it from the model's
    // identifiers.
    plmids::Show(*FIds, [&v](quint8 kind, quint8 module) {
        return v.Ids.Value(TIdKind(kind), TIdModule(module));
    });
    frmRegGPRS->SetServers(v.Gprs.RegServers);
    frmRegEthernet->SetServers(v.Ethernet.RegServers);
    // Expanding every node after the lists are filled shows each BOD's sensors without a click.
    vtBlocks->expandAll();
}

void TfmConfPLM::UpdateView()
{
    ApplyVisibility();
    UpdateActions();
}

void TfmConfPLM::Loaded()
{
    pgcConf->setCurrentIndex(pgIDs);
    pgcConf->setCurrentIndex(pgGeneral);
}

void TfmConfPLM::ApplyVisibility()
{
    const TPLMValues &v = Model().Values();
    // With DHCP on, the model reports no static address, and the three address fields are
    // disabled.
    for (QLineEdit *edit : {edSelfIP, edGateIP, edMask})
        edit->setEnabled(v.Ethernet.StaticAddressUsed());
    // Hiding a tab keeps its index, so the Page values stay valid whichever modules are switched
    // off.
    pgcConf->setTabVisible(pgGPRS, v.Gprs.Enabled);
    pgcConf->setTabVisible(pgSO, v.SO.Enabled);
    pgcConf->setTabVisible(pgDetectors, v.Detector.Enabled);
    pgcConf->setTabVisible(pgEthernet, v.Ethernet.Enabled);
}

TDocumentType PlmDocumentType()
{
    // Registers dtPLM with the window's caption, and a Create function that opens a TfmConfPLM
    // with the factory it is given.
    TDocumentType type;
    type.Type = dtPLM;
    type.Caption = TfmConfPLM::Caption();
    type.Create = [](ModelFactory factory) { return new TfmConfPLM(std::move(factory)); };
    return type;
}

} // namespace vrs
