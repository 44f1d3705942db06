#pragma once

#include "devices/ntrv/gui/ntrv_output_menu.h"
#include "devices/ntrv/ntrv_model.h"
#include "ui/base_mdi.h"
#include "ui/document_registry.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QModelIndex;
class QSpinBox;
class QTableView;

namespace vrs {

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
// Check boxes and the output menu change the model at once; the address
// edits and the server port when they lose the focus, and in any case
// before the document is saved, written or closed.  The two counts take
// effect with "Применить".
class TfmConfNTRV : public TfmBaseMDI {
    Q_OBJECT
public:
    enum Page { pgMain, pgEthernet, pgServer };

    explicit TfmConfNTRV(QWidget *parent = nullptr);
    ~TfmConfNTRV() override;

    const NtrvModel &Model() const { return FModel; }
    // Back to a new document: one controller, eight ports, nothing wired.
    void ResetDocument();

    // The output menu opened for a port (0-based), where a right click on
    // that port's row would open it; and the menu itself.
    void OpenOutputMenu(int port);
    TNtrvOutputPopup *OutputMenu() const { return pmOutputs; }
    // The port whose output the menu chooses.
    int MenuPort() const { return FMenuPort; }

    static QString Caption();   // "Контроллер видеофиксации"

protected:
    std::optional<JsonValue> BuildDocument() const override;
    bool LoadDocument(const JsonValue &root, QString *message) override;
    void ShowModel() override;
    void CommitEdits() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    QWidget *CreateMainPage();
    QWidget *CreateEthernetPage();
    QWidget *CreateServerPage();
    void ConnectControls();

    // The grid's rows and the output menu follow the model's counts, then
    // the grid shows the wiring.
    void ShowPorts();
    void SetPortCount(int n);
    void Apply();
    void ChooseOutput(int tag);
    void OnGridMenuRequested(const QModelIndex &index);
    void ShowFeatureTabs();
    void EnableAddressEdits();
    void NewMac();

    NtrvModel FModel;
    TNtrvOutputMenu FMenu;
    // Declared after what it shows, so it goes first: the grid, which dies
    // later with the widgets, then has no model left to ask.
    std::unique_ptr<TNtrvPortModel> FPorts;
    int FMenuPort = -1;
    // The server port as last shown: the spin edit cannot show 0, which a
    // file may hold, and must not change it unless the user does.
    int FShownPort = -1;

    TPageControl *pgcConf = nullptr;
    QTableView *sgPorts = nullptr;
    TNtrvOutputPopup *pmOutputs = nullptr;
    QGroupBox *gbConfig = nullptr;
    QSpinBox *seVrsCount = nullptr;
    QSpinBox *seOutCount = nullptr;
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
    QSpinBox *sePort = nullptr;
};

// The main window's entry for NTRV documents.
TDocumentType NtrvDocumentType();

} // namespace vrs
