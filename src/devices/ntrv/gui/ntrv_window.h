#pragma once

#include "devices/ntrv/gui/ntrv_output_menu.h"
#include "devices/ntrv/ntrv_model.h"
#include "ui/base_mdi.h"
#include "ui/document_registry.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QModelIndex;
class QTableView;

namespace vrs {

class TLimitSpinBox;
class TNtrvPortModel;
class TIPAddressEdit;
class TMacEdit;
class TNtrvOutputPopup;
class TPageControl;

// The document window of a video-recording controller configuration: the
// wiring of its ports to controller outputs, chosen from the output menu of
// the port grid, and its Ethernet and server settings on pages whose tabs
// show only while those features are on.
//
// Check boxes, edits and the output menu change the model as they change;
// the two counts take effect with "Применить".
class TfmConfNTRV : public TfmBaseMDI {
    Q_OBJECT
public:
    enum Page { pgMain, pgEthernet, pgServer };

    // factory: makes the document's TNtrvModel (default: a new TNtrvModel).
    explicit TfmConfNTRV(ModelFactory factory = {}, QWidget *parent = nullptr);
    ~TfmConfNTRV() override;

    const TNtrvModel &Model() const;

    // The output menu opened for a port (0-based), where a right click on
    // that port's row would open it; and the menu itself.
    void OpenOutputMenu(int port);
    TNtrvOutputPopup *OutputMenu() const { return pmOutputs; }
    // The port whose output the menu chooses.
    int MenuPort() const { return FMenuPort; }

    static QString Caption();   // "Контроллер видеофиксации"

    // Ethernet and server settings are checked while they are switched on.
    std::optional<TJsonValue> CheckedContent() const override;
    bool ShowPlace(const TFinding &finding) override;

protected:
    void ShowModel() override;
    void UpdateView() override;
    void Loaded() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    QWidget *CreateMainPage();
    QWidget *CreateEthernetPage();
    QWidget *CreateServerPage();
    void BindControls();

    // The grid's rows and the output menu follow the model's counts, then
    // the grid shows the wiring.
    void ShowPorts();
    // The two counts as the model holds them, also those the spin edits
    // could not have taken.
    void ShowCounts();
    void Apply();
    void ChooseOutput(int tag);
    void OnGridMenuRequested(const QModelIndex &index);
    void ShowFeatureTabs();
    void NewMac();

    TNtrvOutputMenu FMenu;
    // Declared after what it shows, so it goes first: the grid, which dies
    // later with the widgets, then has no model left to ask.
    std::unique_ptr<TNtrvPortModel> FPorts;
    int FMenuPort = -1;

    TPageControl *pgcConf = nullptr;
    QTableView *sgPorts = nullptr;
    TNtrvOutputPopup *pmOutputs = nullptr;
    QGroupBox *gbConfig = nullptr;
    TLimitSpinBox *seVrsCount = nullptr;
    TLimitSpinBox *seOutCount = nullptr;
    QPushButton *btnApply = nullptr;
    QGroupBox *gbExtra = nullptr;
    QCheckBox *cbEthernet = nullptr;
    QCheckBox *cbServer = nullptr;
    TMacEdit *edMAC = nullptr;
    QPushButton *btnNewMAC = nullptr;
    TIPAddressEdit *edIP = nullptr;
    TIPAddressEdit *edGate = nullptr;
    TIPAddressEdit *edMask = nullptr;
    QCheckBox *cbUseDHCP = nullptr;
    QCheckBox *cbPing = nullptr;
    TLimitSpinBox *sePort = nullptr;
};

// The main window's entry for NTRV documents.
TDocumentType NtrvDocumentType();

} // namespace vrs
