/*
 * Builds the modal programmer window around one TProgrammerController: the controller's signals
 * drive the controls, and the buttons drive the controller. The constructor resolves the settings,
 * builds the log, the default prompt and file dialogs, the controls, the log window and the
 * controller in that order, then binds them. The port list is filled only on the first showing.
 * The command button is routed by mode and by the restore or backup flag set after construction. A
 * job that ends well records its device and fills the bar, and a plain read then closes the window
 * with accept so that Result() can hand back the text.
 */
#include "programmer/gui/main_prog_frm.h"

#include "programmer/gui/backup_choice.h"
#include "programmer/gui/log_form.h"
#include "programmer/gui/prog_file_dialogs.h"
#include "programmer/port_discovery.h"
#include "programmer/prog_settings.h"
#include "programmer/programmer_controller.h"
#include "config/config_file.h"
#include "config/json.h"
#include "ui/control_names.h"
#include "ui/message_box_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace vrs {

// The firmware mode, and any value outside the two configuration modes, falls through to the base
// caption below.
QString ProgrammerCaption(TProgrammerMode mode)
{
    switch (mode) {
    case pmReadConfig: return QStringLiteral("Считывание конфигурации");
    case pmWriteConfig: return QStringLiteral("Запись конфигурации");
    case pmFirmware: break;
    }
    return QStringLiteral("Базовый программатор");
}

QString ProgrammerCommandText(TProgrammerMode mode)
{
    // The underlined letters are those the window's other buttons and fields
    // leave free.
    switch (mode) {
    case pmReadConfig: return QStringLiteral("П&рочитать");
    case pmWriteConfig: return QStringLiteral("&Записать");
    case pmFirmware: break;
    }
    return QStringLiteral("О&бновить");
}

// FSettings is resolved before FLog is built from it, because the header declares them in that
// order. The log form and controller come after BuildControls because BindController connects to
// widgets such as edtSerialNumber and btnLogView.
TMainProgFrm::TMainProgFrm(TDeviceType type, TProgrammerMode mode, const QByteArray &document,
                           TProgSettings *settings, QWidget *parent)
    : QDialog(parent)
    , FMode(mode)
    , FSettings(settings ? settings : TProgSettings::Instance())
    , FLog(FSettings)
    , FOwnPrompt(std::make_unique<TMessageBoxPrompt>(this))
    , FOwnDialogs(std::make_unique<TStandardProgrammerFileDialogs>())
    , FDialogs(FOwnDialogs.get())
{
    setObjectName(QStringLiteral("MainProgFrm"));
    setModal(true);
    setWindowTitle(ProgrammerCaption(mode));
    // The proxy starts out pointing at the window's own message boxes; SetPrompt only retargets
    // it.
    FPrompt.SetTarget(FOwnPrompt.get());

    BuildControls();
    // The log form and the controller both get &FPrompt, not the prompt behind it, so a later
    // SetPrompt reaches them too.
    FLogForm = new TLogForm(FLog, FSettings, FDialogs, &FPrompt, this);

    FController = std::make_unique<TProgrammerController>(type, mode, document, &FPrompt);
    FController->SetLog(&FLog);
    // FClock is started only here, so the times given to FFigures count from the window's
    // construction, not from the start of the job.
    FClock.start();
    // The default chooser runs the choice dialog modally and turns a rejection into an empty path,
    // which Restore takes as "nothing chosen".
    FChooseBackup = [this](const QString &serial, const QList<TBackupEntry> &backups) {
        TfmBackupChoice choice(serial, backups, this);
        return choice.exec() == QDialog::Accepted ? choice.ChosenPath() : QString();
    };
    BindController();
    RefreshControlStates();
}

TMainProgFrm::~TMainProgFrm()
{
    // The controller reports its last disconnection to the log only: the
    // controls are on their way out.
    FController->disconnect();
    // The controller goes first; FLog, declared ahead of it, is destroyed after it.
    FController.reset();
    // The log form is parented to this window but deleted here explicitly, before QDialog's child
    // cleanup runs.
    delete FLogForm;
    FLogForm = nullptr;
}

// Controller signals drive the controls directly. Clicks on Connect, Disconnect and Cancel go
// straight to the controller. The command button and the port combo go through this window's
// handlers, which depend on the mode and on port memory.
void TMainProgFrm::BindController()
{
    TProgrammerController *c = FController.get();
    connect(c, &TProgrammerController::StatusChanged, this,
            [this](const QString &text) { statMain->showMessage(text); });
    connect(c, &TProgrammerController::ProgressChanged, this, &TMainProgFrm::OnProgress);
    connect(c, &TProgrammerController::SerialNumberChanged, edtSerialNumber, &QLineEdit::setText);
    connect(c, &TProgrammerController::ControlsChanged, this, &TMainProgFrm::RefreshControlStates);
    connect(c, &TProgrammerController::JobFinished, this, &TMainProgFrm::OnJobFinished);
    // A device that went away may have taken its port with it.
    connect(c, &TProgrammerController::LinkLost, this, [this] {
        RefreshComList();
        RefreshControlStates();
    });

    connect(btnConnect, &QPushButton::clicked, c, &TProgrammerController::Connect);
    connect(btnDisconnect, &QPushButton::clicked, c, &TProgrammerController::Disconnect);
    connect(btnCommand, &QPushButton::clicked, this, &TMainProgFrm::OnCommand);
    connect(btnCancel, &QPushButton::clicked, c, &TProgrammerController::Cancel);
    connect(cbbPort, &QComboBox::currentIndexChanged, this, &TMainProgFrm::OnPortChosen);
    connect(btnUpdateCom, &QToolButton::clicked, this, [this] {
        RefreshComList();
        RefreshControlStates();
    });
    connect(cbShowAllPorts, &QCheckBox::toggled, this, [this] {
        RefreshComList();
        RefreshControlStates();
    });
    // Closing the log window raises ClosedByUser, which unchecks this button and so comes back
    // here with on false.
    connect(btnLogView, &QToolButton::toggled, this, [this](bool on) {
        FLogForm->setVisible(on);
        if (on)
            FLogForm->raise();
    });
    connect(FLogForm, &TLogForm::ClosedByUser, this, [this] { btnLogView->setChecked(false); });
}

void TMainProgFrm::SetPrompt(Prompt *prompt)
{
    // A null prompt falls back to the window's own message boxes.
    FPrompt.SetTarget(prompt ? prompt : FOwnPrompt.get());
}

void TMainProgFrm::SetFileDialogs(ProgrammerFileDialogs *dialogs)
{
    // The log form holds its own copy of the dialogs pointer, so the new value has to be pushed to
    // it as well.
    FDialogs = dialogs ? dialogs : FOwnDialogs.get();
    FLogForm->SetFileDialogs(FDialogs);
}

void TMainProgFrm::ShowStatus(const QString &text)
{
    statMain->showMessage(text);
    FLog.WriteLog(text);
}

void TMainProgFrm::RefreshComList()
{
    // A fresh scan replaces FPorts. The combo is then rebuilt from its labels, with its
    // preselected index.
    FPorts = RefreshPortList(cbShowAllPorts->isChecked());
    {
        // The refresh picks the port itself; only the user's own choice is
        // remembered through the change handler.
        const QSignalBlocker blocker(cbbPort);
        cbbPort->clear();
        cbbPort->addItems(FPorts.Labels());
        cbbPort->setCurrentIndex(FPorts.selected);
    }
    // The combo's signals are blocked, so the controller is told the selected port here directly.
    FController->SetPortName(FPorts.SelectedName());
    if (FPorts.IsEmpty())
        ShowStatus(QString::fromUtf8(kNoPortsText));
}

// The name comes from FPorts by the combo's index, not from the combo's text. For example, index 2
// with three ports gives the third port's name, while -1 (an empty combo) or an index past the
// list gives an empty string.
QString TMainProgFrm::SelectedPortName() const
{
    const int index = cbbPort->currentIndex();
    if (index < 0 || size_t(index) >= FPorts.ports.size())
        return QString();
    return FPorts.ports[size_t(index)].name;
}

// The index argument is ignored; the name is looked up again through SelectedPortName, so the same
// bounds checks apply.
void TMainProgFrm::OnPortChosen(int)
{
    const QString name = SelectedPortName();
    FController->SetPortName(name);
    // A port the user picked is the one to offer the next time the window opens.
    if (!name.isEmpty())
        SetRememberedPortName(name);
    RefreshControlStates();
}

// All enabling is decided by the controller and only copied onto the widgets. It runs again on
// ControlsChanged, LinkLost, port changes and every showing.
void TMainProgFrm::RefreshControlStates()
{
    const TProgrammerController &c = *FController;
    btnConnect->setEnabled(c.ConnectEnabled());
    btnDisconnect->setEnabled(c.DisconnectEnabled());
    btnCommand->setEnabled(c.CommandEnabled());
    btnCancel->setEnabled(c.CancelEnabled());
    pgcCon->setEnabled(c.PageEnabled());
    // A port switched under a live connection would only take effect on the
    // next connect, so the whole choice waits until the device is let go.
    const bool portChoice = c.PortListEnabled();
    cbbPort->setEnabled(portChoice);
    cbShowAllPorts->setEnabled(portChoice);
    btnUpdateCom->setEnabled(portChoice);
}

void TMainProgFrm::OnProgress(int minimum, int position, int maximum)
{
    if (maximum <= minimum) {
        // An empty range would turn the bar into a busy indicator.
        FFigures.Clear();
        pbMain->setRange(0, 100);
        pbMain->setValue(0);
        pbMain->setFormat(QStringLiteral("%p%"));
        return;
    }
    // Positions are made relative to minimum before they reach FFigures. For example, range
    // 100..612 at position 356 gives 256 of 512 done.
    FFigures.Update(qint64(position) - minimum, qint64(maximum) - minimum, FClock.elapsed());
    pbMain->setRange(minimum, maximum);
    // Only the bar gets the clamped position: 700 in 100..612 shows 612, while FFigures received
    // the unclamped offset.
    pbMain->setValue(qBound(minimum, position, maximum));
    pbMain->setFormat(QStringLiteral("%p%  ") + FFigures.Text());
}

void TMainProgFrm::OnCommand()
{
    // The mode decides first, so a firmware window ignores the restore and backup flags. Restore
    // is tested before backup.
    if (FMode == pmFirmware)
        LoadFirmware();
    else if (FRestore)
        Restore();
    else if (FBackup)
        FController->RunBackup();
    else
        FController->RunTransfer();
}

// The window keeps its own copy of the store for listing backups in Restore, and the controller
// gets one for the write. The caption and button text set here replace those set by the
// constructor and BuildControls, so this must be called after construction.
void TMainProgFrm::SetRestoreMode(const TBackupStore &store)
{
    FRestore = true;
    FBackups = store;
    FController->SetBackupStore(store);
    FController->SetReplaceWholeSet(true);
    setWindowTitle(QStringLiteral("Восстановление конфигурации"));
    btnCommand->setText(QStringLiteral("Вос&становить"));
}

// No copy of the store stays in the window; the backup itself runs inside the controller through
// RunBackup.
void TMainProgFrm::SetBackupMode(const TBackupStore &store)
{
    FBackup = true;
    FController->SetBackupStore(store);
    setWindowTitle(QStringLiteral("Резервная копия конфигурации"));
    btnCommand->setText(QStringLiteral("&Сохранить копию"));
}

// Lists the backups for the connected device's serial number and lets the chooser pick one. It
// reads that file as JSON and hands its compact text to the controller as the document to write,
// then starts the transfer. An empty path or a read error returns before the controller's document
// is touched.
void TMainProgFrm::Restore()
{
    const QString serial = FController->SerialNumber();
    QList<TBackupEntry> backups = FBackups.List(serial);
    const QString path = FChooseBackup(serial, backups);
    if (path.isEmpty())
        return;
    TJsonValue set;
    QString error;
    if (!ReadConfigFile(path, &set, &error)) {
        FPrompt.Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), error);
        return;
    }
    ShowStatus(QStringLiteral("Восстановление из резервной копии: ") + QDir::toNativeSeparators(path));
    FController->SetDocument(PrintCompact(set), path);
    FController->RunTransfer();
}

void TMainProgFrm::LoadFirmware()
{
    // Without settings, the dialog opens with an empty folder and no folder is remembered.
    const QString folder = FSettings ? FSettings->MainForm().LastDir() : QString();
    const QString fileName = FDialogs->OpenFirmwareName(this, folder);
    if (fileName.isEmpty())
        return;
    // The folder is saved before the load is tried, so it is remembered even if loading fails. It
    // ends with a native separator: on Windows, C:/fw/x.vff gives C:\fw\.
    if (FSettings)
        FSettings->MainForm().SetLastDir(
            QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()) + QDir::separator());
    QString error;
    if (!FController->LoadFirmwareFile(fileName, &error))
        FPrompt.Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), error);
}

// A failure does not clear FJobSucceeded, so an earlier success in the same window still counts.
void TMainProgFrm::OnJobFinished(bool success)
{
    if (success) {
        FJobSucceeded = true;
        FJobDevice = {FController->PortName(), FController->SerialNumber()};
        // The bar stays full until the next job.
        FFigures.Finish();
        // A range of 0..1 at value 1 shows a full bar, whatever range the job last reported.
        pbMain->setRange(0, 1);
        pbMain->setValue(1);
        pbMain->setFormat(FFigures.Text());
    }
    // Closed from the event loop, not from inside the controller's job step.
    // A backup leaves the window open, its status line naming the file.
    if (success && FMode == pmReadConfig && !FBackup)
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

QByteArray TMainProgFrm::Result() const
{
    // Until the read has been checked the buffer holds the raw image.
    if (FMode != pmReadConfig || !FJobSucceeded)
        return QByteArray();
    return FController->Result();
}

// The question is asked only when the queue is busy, the controller reports ready, and the mode is
// not a read. A read is broken off without asking. QDialog routes Escape and the title-bar close
// here.
void TMainProgFrm::reject()
{
    // Breaking off a write leaves the device with half an image.
    if (FController->QueueBusy() && FController->IsReady() && FMode != pmReadConfig
        && !FPrompt.Ask(QStringLiteral("Предупреждение"),
                         QStringLiteral("Операция с устройством не завершена.\r\n"
                                        "Прервать её и закрыть окно?")))
        return;
    QDialog::reject();
}

void TMainProgFrm::done(int result)
{
    // The port is let go as soon as the window closes, not when the caller
    // gets round to freeing it.
    FController->Disconnect();
    // Unchecking the button hides the log window through its toggle handler.
    btnLogView->setChecked(false);
    QDialog::done(result);
}

void TMainProgFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // NameControls and the first port scan run once, on the first showing, after any mode setter
    // or hook applied before exec. The control states are refreshed on every showing.
    if (!FShown) {
        FShown = true;
        NameControls(this);
        RefreshComList();
    }
    RefreshControlStates();
}

} // namespace vrs
