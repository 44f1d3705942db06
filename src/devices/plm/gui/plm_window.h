#pragma once

#include "devices/plm/plm_config.h"
#include "ui/base_mdi.h"
#include "ui/document_registry.h"

#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeView;

namespace vrs {

class TIdentifierTableModel;
class TLimitSpinBox;
class TSensorLists;
class TfrmReg;

// The document window of a PLM-3 configuration: six pages over one
// TPLMConfig.  Every control stores its value in the model as it changes;
// the detector controller's directions and BODs are edited in two lists
// over the model's sensors.
class TfmConfPLM : public TfmBaseMDI {
    Q_OBJECT
public:
    // Page indexes of pgcConf.
    enum Page { pgGeneral = 0, pgIDs, pgGPRS, pgSO, pgDetectors, pgEthernet };
    // Sub-page indexes of pgcSensors.
    enum SensorsPage { spTrends = 0, spBlocks, spDetGeneral };

    // factory: makes the document's TPLMConfig, with the site's
    // registration servers (default: the built-in ones).
    explicit TfmConfPLM(ModelFactory factory = {}, QWidget *parent = nullptr);
    ~TfmConfPLM() override;

    static QString Caption();  // "Конфигурация ПЛМ"

    bool ShowPlace(const TFinding &finding) override;

    const TPLMConfig &Model() const;
    TSensorLists &Lists() const { return *FLists; }

    // What alPLM's update gives "+" and "–" now, and what they do.
    QAction *PlusAction() const { return actPlus; }
    QAction *MinusAction() const { return actMinus; }
    QMenu *AddMenu() const { return pmAddSens; }
    QMenu *TrendsMenu() const { return pmTrends; }

protected:
    void BeginReplace() override;
    void EndReplace() override;
    void ShowModel() override;
    void UpdateView() override;
    void Loaded() override;

private:
    // The ids of the priority options in FPriorityGroup.
    static constexpr int kPriorityEthernet = 0;
    static constexpr int kPriorityGprs = 1;

    QWidget *BuildGeneralPage();
    QWidget *BuildIdsPage();
    QWidget *BuildGprsPage();
    QWidget *BuildSOPage();
    QWidget *BuildDetectorsPage();
    QWidget *BuildEthernetPage();
    void BuildTopBar();
    void BindControls();
    void BindSensorLists();

    // Pages shown with their switches; DHCP disables the own addresses.
    void ApplyVisibility();
    // alPLMUpdate: enables "+" and "–" for the page shown.
    void UpdateActions();
    void PlusClicked();
    void MinusClicked();
    void ShowAddMenu();
    void AddBOD();
    void AddSensor();
    void AddDirection();
    // A click on a list cell: edit it, or on a sensor's direction open the
    // direction menu.
    void TrendsClicked(const QModelIndex &index);
    void BlocksClicked(const QModelIndex &index);
    void ShowTrendsMenu(const QModelIndex &sensor);
    TfrmReg *ShownRegList() const;
    void StoreRegServers();

    std::unique_ptr<TSensorLists> FLists;
    std::unique_ptr<TIdentifierTableModel> FIds;

    QAction *actPlus;
    QAction *actMinus;
    QPushButton *btnAdd;
    QPushButton *btnDel;
    QMenu *pmAddSens;
    QAction *mniAddBOD;
    QAction *mniAddSensor;
    QMenu *pmTrends;

    QTabWidget *pgcConf;
    // [0] Общие
    QLineEdit *edObjectTitle;
    QLineEdit *edSID;
    QLineEdit *edOID;
    TLimitSpinBox *ysMinConnectionTime;
    TLimitSpinBox *ysMaxConnectionTime;
    TLimitSpinBox *ysTimeCorrectionInterval;
    TLimitSpinBox *ysMaxPackageSize;
    QComboBox *comboTimeSource;
    QCheckBox *chkHackDetectorEnabled;
    QCheckBox *cbUsesEthernet;
    QCheckBox *cbUsesGPRS;
    QRadioButton *rbMainEthernet;
    QRadioButton *rbMainGPRS;
    QButtonGroup *FPriorityGroup;
    QCheckBox *cbUseSOModule;
    QCheckBox *cbUseSensorsModule;
    // [1] Идентификаторы
    QTreeView *vtIDs;  // a TIdentifierTree
    // [2] GPRS
    QLineEdit *edPIN;
    QLineEdit *edAPN;
    QLineEdit *edLogin;
    QLineEdit *edPassword;
    QLineEdit *edRegIP;
    TLimitSpinBox *edRegPort;
    QCheckBox *cbFixServer;
    TfrmReg *frmRegGPRS;
    // [3] СО / КНО
    QLineEdit *edSOName;
    TLimitSpinBox *intRetentionTime;
    QCheckBox *cbSendPhaseChanges;
    // [4] Контроллер датчиков
    QTabWidget *pgcSensors;
    QTreeView *vtTrends;
    QTreeView *vtBlocks;
    QLineEdit *edDetName;
    // [5] Ethernet
    QLineEdit *edMAC;
    QPushButton *btnRandMac;
    QLineEdit *edSelfIP;
    QLineEdit *edGateIP;
    QLineEdit *edMask;
    QCheckBox *cbUseDHCP;
    QCheckBox *cbCanPing;
    QLineEdit *edServerIP;
    TLimitSpinBox *edServerPort;
    QCheckBox *cbFixEthServer;
    TfrmReg *frmRegEthernet;
};

// The PLM entry of the main window's document types.
TDocumentType PlmDocumentType();

} // namespace vrs
