#pragma once

#include "config/device_type.h"
#include "programmer/gui/prompt_proxy.h"
#include "programmer/backup_store.h"
#include "programmer/port_list.h"
#include "programmer/prog_log.h"
#include "programmer/transfer_progress.h"
#include "ui/core/programmer_launcher.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace vrs {

class TProgrammerController;
class ProgrammerFileDialogs;
class TLogForm;
class TProgSettings;

// The programmer window: one modal showing for one job (read configuration,
// write configuration, firmware update).  It only shows and binds; the
// connection and the job belong to its TProgrammerController.  The job's
// 100 ms steps run on the controller's own timer.
class TMainProgFrm : public QDialog {
    Q_OBJECT
public:
    // document: write mode only, the document's compact JSON (copied).
    // settings: for the log switch and the firmware folder; none means the
    // process-wide settings.
    TMainProgFrm(TDeviceType type, TProgrammerMode mode, const QByteArray &document,
                 TProgSettings *settings = nullptr, QWidget *parent = nullptr);
    // Disconnects first, as the Disconnect button does.
    ~TMainProgFrm() override;

    TProgrammerController &Controller() { return *FController; }
    TProgLog &Log() { return FLog; }
    TLogForm *LogForm() const { return FLogForm; }

    // Replaceable services; the defaults are message boxes over this window
    // and the toolkit's file dialogs.  The window does not own them.
    void SetPrompt(Prompt *prompt);
    void SetFileDialogs(ProgrammerFileDialogs *dialogs);

    // Write mode as a restore: the command button offers the connected
    // device's backups from the store, and the chosen set replaces the
    // device's whole set after a question naming both sets' members.
    void SetRestoreMode(const TBackupStore &store);
    // Read mode as a backup on demand: the command button reads the device's
    // whole set, damaged or not, into the store; the window stays open and
    // says where the backup went.
    void SetBackupMode(const TBackupStore &store);
    // Picks one of a device's backups; the default is the choice dialog.
    // Empty: nothing chosen.
    using BackupChooser = std::function<QString(const QString &serial, const QList<TBackupEntry> &backups)>;
    void SetBackupChooser(BackupChooser chooser) { FChooseBackup = std::move(chooser); }

    // The status line, also written to the log.
    void ShowStatus(const QString &text);
    // Fills the port list from the ports found now.
    void RefreshComList();
    void RefreshControlStates();
    QString SelectedPortName() const;

    // Whether the job of the mode has ended well; a read's text is then in
    // Result().
    bool JobSucceeded() const { return FJobSucceeded; }
    QByteArray Result() const;
    // The device the last job that ended well ran on, as it was when the job
    // ended: the serial number goes once the link is let go.
    const TDeviceOrigin &JobDevice() const { return FJobDevice; }

    QTabWidget *pgcCon = nullptr;
    QWidget *tsCOM = nullptr;
    QComboBox *cbbPort = nullptr;
    QCheckBox *cbShowAllPorts = nullptr;
    QToolButton *btnUpdateCom = nullptr;
    QGroupBox *gbDirect = nullptr;
    QPushButton *btnConnect = nullptr;
    QPushButton *btnDisconnect = nullptr;
    QToolButton *btnLogView = nullptr;
    QPushButton *btnCommand = nullptr;
    QPushButton *btnCancel = nullptr;
    QGroupBox *gbService = nullptr;
    QLabel *lblSN = nullptr;
    QLineEdit *edtSerialNumber = nullptr;
    QProgressBar *pbMain = nullptr;
    QStatusBar *statMain = nullptr;

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void BindController();
    void OnPortChosen(int index);
    void OnProgress(int minimum, int position, int maximum);
    void OnJobFinished(bool success);
    void OnCommand();
    void LoadFirmware();
    void Restore();

    TProgrammerMode FMode;
    TProgSettings *FSettings;
    // Before the controller: it still logs while it disconnects on its way out.
    TProgLog FLog;
    TPromptProxy FPrompt;
    std::unique_ptr<Prompt> FOwnPrompt;
    std::unique_ptr<ProgrammerFileDialogs> FOwnDialogs;
    ProgrammerFileDialogs *FDialogs = nullptr;
    std::unique_ptr<TProgrammerController> FController;
    TLogForm *FLogForm = nullptr;
    TPortList FPorts;
    bool FShown = false;
    bool FJobSucceeded = false;
    TDeviceOrigin FJobDevice;
    bool FRestore = false;
    bool FBackup = false;
    TBackupStore FBackups;
    BackupChooser FChooseBackup;
    TTransferProgress FFigures;
    QElapsedTimer FClock;
};

// Caption and command button text (with its mnemonic mark) of a mode.
QString ProgrammerCaption(TProgrammerMode mode);
QString ProgrammerCommandText(TProgrammerMode mode);

} // namespace vrs
