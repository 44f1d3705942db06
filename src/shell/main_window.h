#pragma once

#include "config/device_type.h"
#include "config/json_value.h"
#include "report/report.h"
#include "ui/document_registry.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QMimeData;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolButton;
class QUndoGroup;

namespace vrs {

class TDeviceCommands;
class FileDialogs;
struct TDeviceDescriptor;
class ProgrammerLauncher;
class Prompt;
class TCheckDock;
class ReportPrinter;
class TDocTabBar;
class TfmJournal;
class TJournal;
class TfmBaseMDI;
struct TRecoveryEntry;
class TRecoveryKeeper;
class TRecoveryStore;
class TSettings;
class TStatusPanel;
class TWindowPlacement;

// The main window: one child window per open configuration document, with a
// tab for each, the file and device commands, and the application settings
// it owns for its whole life.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(std::unique_ptr<TSettings> settings, QWidget *parent = nullptr);
    ~TfmMain() override;

    // Replaceable services; the defaults are message boxes, the toolkit's
    // file dialogs and a programmer that is not available.
    void SetPrompt(std::unique_ptr<Prompt> prompt);
    void SetFileDialogs(std::unique_ptr<FileDialogs> dialogs);
    void SetProgrammerLauncher(std::unique_ptr<ProgrammerLauncher> launcher);
    // The print preview of "Печать..."; the default is the toolkit's.
    void SetReportPrinter(std::unique_ptr<ReportPrinter> printer);
    // Where the window's position, size and state are kept; written
    // whenever they change, and when the window closes.
    void SetPlacementFile(const QString &fileName);
    // The journal of device jobs: "Сервис → Журнал работ" shows it, a
    // report of a document read from a device ends with that device's
    // records, and a team server changed in the settings takes effect at
    // once.  None (the default): the entry is disabled.
    void SetJournal(TJournal *journal);
    // Where documents with unsaved changes are kept while they are open
    // (the store must be open).  Without one nothing is kept.
    void SetRecoveryStore(std::unique_ptr<TRecoveryStore> store);
    TRecoveryKeeper *Recovery() const { return FRecovery.get(); }
    // At start: offers the documents that runs which ended without saving
    // them left behind, in one question ("Восстановить", "Позже",
    // "Удалить").  Nothing when there are none.
    void OfferRecovery();
    // The program is told to end (a signal), with nobody to answer
    // questions: documents with unsaved changes are left in the recovery
    // folder, the settings and the placement are written, and the window
    // closes without asking.  The messages of what could not be written.
    QStringList EndKeepingWork();

    // A document window class: its type can then be created and opened.
    // Types without one can be neither.  A later entry of the same type
    // replaces the earlier one.  The menus have an entry for every device
    // type described when the window was made, and get one for a type
    // described later when its window class comes.
    void RegisterDocumentType(const TDocumentType &type);
    // The entry of a device type, or nullptr.
    const TDocumentType *DocumentTypeEntry(TDeviceType type) const;

    Prompt &UserPrompt() const { return *FPrompt; }
    TSettings &Settings() const { return *FSettings; }
    // The device type the user is working with (FDeviceType).
    TDeviceType DeviceType() const { return FDeviceType; }
    QMdiArea *MdiArea() const { return FMdiArea; }
    TDocTabBar *TabBar() const { return tsMain; }

    // Open documents in the order of creation, and the active one.
    QList<TfmBaseMDI *> Documents() const;
    TfmBaseMDI *ActiveDocument() const;

    // A new document window of the type, with the picture; with reuse, an
    // open window of that type is selected and returned instead.
    TfmBaseMDI *CreateDocumentWindow(TDeviceType type, int picture, bool reuse);
    // Opens the root object in a document of the type its keys name (looking
    // from `start` on); an open document of that type is reloaded in place.
    // False when no key is recognised.
    bool LoadDocument(const TJsonValue &root, TDeviceType start);

    // The file commands after their dialogs.  They raise ECommandError.
    void OpenFile(const QString &fileName);
    void SaveActiveDocument(const QString &fileName);
    // Opens each file under the error guard: one that fails does not keep
    // the others from opening (files named on the command line, dropped).
    void OpenFiles(const QStringList &fileNames);

    // Enables the actions for the current state.
    void UpdateActions();

    static QString MainCaption();   // "Конфигуратор ВРС-5"
    static QString AppTitle();      // "Конфигуратор ВРС - 5"

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class TActivationPause;

    void CreateActions();
    void CreateMenus();
    void CreateLayout();
    void CreateStatusBar();
    // The entries of a device type: the new-document entry (also in "Файл"),
    // its submenu of "Устройство" and, for a type with files, the write and
    // read entries there.
    void AddTypeEntries(const TDeviceDescriptor &type);
    QAction *NewAction(const QString &name, const QString &caption, const QString &hint,
                       int picture = -1);
    void FillWindowList();
    void FillRecentMenu();
    void OpenRecentFile(const QString &fileName);
    // Puts a file opened or saved at the front of the recent files.
    void RememberFile(const QString &fileName);
    // Writes the settings file now that something in it changed.  A
    // failure is said once, not at every change after it.
    void SaveSettingsNow();
    // Writes the placement once the window has stopped moving.
    void SavePlacementSoon();
    void SavePlacementIfChanged();
    // Reopens one recovered document and makes its copy this run's.  What
    // went wrong, for the user; empty when all went well.
    QString RestoreDocument(const TRecoveryEntry &entry);

    // Runs a user command under the error guard, then refreshes the actions.
    void Command(const std::function<void()> &command);

    void NewDocument(TDeviceType type);
    void OpenCommand();
    // Save (askName false: to the document's own file when it has one) and
    // Save As.
    void SaveCommand(bool askName);
    // Writes the document to its file, or to one the user names; shows what
    // went wrong.  False when it was not saved: the document then stays as
    // it was, modified.
    bool SaveDocument(TfmBaseMDI &doc, bool askName);
    // Builds and writes the document; raises ECommandError.
    void WriteDocument(TfmBaseMDI &doc, const QString &fileName);
    // The question before a modified document's changes would be lost
    // ("Сохранить", "Не сохранять", "Отмена"); true when they may go.
    bool AskToSave(TfmBaseMDI &doc);
    // Closes every document, each asking about its changes; false when the
    // user kept one.
    bool CloseDocuments();

    enum class LoadResult { Unknown, Loaded, Refused, Kept };
    // LoadDocument, telling what became of the root and into which window
    // it went when loaded.
    LoadResult LoadRoot(const TJsonValue &root, TDeviceType start, TfmBaseMDI **loaded = nullptr);
    void CloseAll();
    // "Отменить" and "Повторить" in the active document.  An edit still
    // open in a cell is a change of its own first.
    void UndoCommand(bool redo);
    void SettingsCommand();
    void JournalCommand();
    // Hands the journal the team server the settings name now.
    void JournalServerChanged();
    // What a report of the document is made from, with the journal's records
    // of the device it was read from.
    TReportInput ReportInput(TfmBaseMDI &document) const;
    // "Отчёт (PDF)..." and "Печать..." for the active document.
    void ReportCommand();
    void PrintCommand();
    void ReadFromDevice(TDeviceType type);
    void WriteToDevice();
    void UpdateFirmware();
    void CompareWithDevice();
    void BackupDevice();
    void RestoreDevice();

    void ActiveFormChanged(QMdiSubWindow *window);
    void OnDocClosed(TfmBaseMDI *window);
    void OnDocCaption(TfmBaseMDI *window);
    // The tab of a document: its caption with the modified mark, and the
    // whole file name as its hint.
    void ShowTabCaption(TfmBaseMDI *window);
    void ShowTabMenu(QObject *window, const QPoint &at);
    void OnTabChanged(int index);
    void UpdateCaption();
    void LayoutStatusPanels();
    int PanelMinimum(int panel) const;

    std::unique_ptr<TSettings> FSettings;
    std::unique_ptr<Prompt> FPrompt;
    std::unique_ptr<FileDialogs> FFileDialogs;
    std::unique_ptr<ProgrammerLauncher> FLauncher;
    std::unique_ptr<TDeviceCommands> FCommands;
    std::unique_ptr<ReportPrinter> FReportPrinter;
    std::unique_ptr<TWindowPlacement> FPlacement;
    QTimer *FPlacementTimer = nullptr;
    std::unique_ptr<TRecoveryKeeper> FRecovery;
    TCheckDock *FCheck = nullptr;
    TJournal *FJournal = nullptr;
    QPointer<TfmJournal> FJournalWindow;
    bool FEnding = false;
    bool FSettingsFailing = false;
    std::map<TDeviceType, TDocumentType> FDocumentTypes;
    // The menu entries of each device type, named after its Id
    // ("actNewPLM", "mniDevPLM", "actDevConfPLMWrite", "actDevConfPLMRead").
    struct TTypeEntries {
        QAction *New = nullptr;
        QMenu *Device = nullptr;
        QAction *Write = nullptr;
        QAction *Read = nullptr;
    };
    std::map<TDeviceType, TTypeEntries> FTypeEntries;
    // The undo histories of the open documents; the active one's is used.
    QUndoGroup *FUndoGroup = nullptr;
    TDeviceType FDeviceType = dtNone;
    bool FTrackActivation = true;
    bool FShownOnce = false;

    QWidget *pButtons = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnOpen = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnCheck = nullptr;
    QToolButton *btnCloseAll = nullptr;
    QWidget *pTabs = nullptr;
    TDocTabBar *tsMain = nullptr;
    QMdiArea *FMdiArea = nullptr;
    TStatusPanel *FPanels[3] = {nullptr, nullptr, nullptr};
    QMenu *pmDevice = nullptr;
    QMenu *mniNewConf = nullptr;
    QMenu *mniDevice = nullptr;
    QMenu *mniWindows = nullptr;
    QMenu *mniRecent = nullptr;
    QList<QAction *> FWindowListActions;

    QAction *actNew = nullptr;
    QAction *actOpen = nullptr;
    QAction *actSave = nullptr;
    QAction *actSaveAs = nullptr;
    QAction *actCloseAll = nullptr;
    QAction *actReport = nullptr;
    QAction *actPrint = nullptr;
    QAction *actUndo = nullptr;
    QAction *actRedo = nullptr;
    QAction *actExit = nullptr;
    QAction *actSettings = nullptr;
    QAction *actJournal = nullptr;
    QAction *actShowAbout = nullptr;
    QAction *actDevRefirmware = nullptr;
    QAction *actDevCompare = nullptr;
    QAction *actDevBackup = nullptr;
    QAction *actDevRestore = nullptr;
    QAction *actWindowCascade = nullptr;
    QAction *actWindowTileHorizontal = nullptr;
    QAction *actWindowTileVertical = nullptr;
    QAction *actWindowMinimizeAll = nullptr;
    QAction *actWindowArrange = nullptr;
    QAction *actWindowClose = nullptr;
};

// The ".vr5" files among dragged data.
QStringList ConfigFilesIn(const QMimeData *data);

} // namespace vrs
