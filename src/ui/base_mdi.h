#pragma once

#include "config/device_type.h"
#include "config/json_value.h"

#include <QMdiSubWindow>
#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;

namespace vrs {

class DocumentCommands;
class TChangeWatcher;

// The base of every configuration document window.  A document turns itself
// into a JSON root object and loads itself from one; the window keeps the
// root of its last successful load until it closes.
//
// The base owns that plumbing: BuildJSON and LoadJSON are not overridden.  A
// document class fills in the hooks below (BuildDocument, LoadDocument,
// ShowModel, CommitEdits) and lays out its controls in Client(), under the
// top bar with "Прочитать" and "Записать".
class TfmBaseMDI : public QMdiSubWindow {
    Q_OBJECT
public:
    // type: the device type of the document class; caption: its window
    // caption.
    TfmBaseMDI(DeviceType type, const QString &caption, QWidget *parent = nullptr);
    ~TfmBaseMDI() override;

    DeviceType DocumentType() const { return FType; }

    // Commits an edit still open in a cell or field, then returns the whole
    // root object ({ key: { ... } }), or nothing when this kind of window
    // cannot be saved or written into a device.
    std::optional<JsonValue> BuildJSON();
    // Loads from a whole root object, as read from a file or a device.  On
    // success the window keeps the root, shows the model and returns true;
    // on failure *message says why, the document keeps what it had and the
    // loaded root stays the previous one.  An edit open in a cell is dropped
    // on success: the loaded values replace it.
    bool LoadJSON(const JsonValue &root, QString *message);
    // Reopens content kept from a session that ended before it was saved:
    // loaded like LoadJSON, then marked modified and belonging to fileName
    // (empty for a document that had no file).
    bool RestoreContent(const JsonValue &root, const QString &fileName, QString *message);
    // The whole root object as the model holds it now.  Unlike BuildJSON it
    // leaves an edit still open in a field or cell alone, so it may be taken
    // at any moment without disturbing the user's typing.
    std::optional<JsonValue> SnapshotJSON() const { return BuildDocument(); }

    // The root of the last successful load, if any.
    const std::optional<JsonValue> &LoadedRoot() const { return FJSON; }

    // Stores what the user has typed but not yet confirmed: an open cell
    // editor of any list in the window (committed and closed through its
    // item model), then the subclass's CommitEdits.  BuildJSON and closing
    // call it; a command that reads the document first may call it too.
    void CommitPendingEdit();

    // Where the window's own "Прочитать" and "Записать" go; set by the main
    // window when it creates the document.  Without it the buttons do
    // nothing.
    void SetDocumentCommands(DocumentCommands *commands) { FCommands = commands; }
    DocumentCommands *Commands() const { return FCommands; }

    QPushButton *ReadButton() const { return btnRead; }
    QPushButton *WriteButton() const { return btnWrite; }

    // The type's caption ("Контроллер электросчетчиков").
    const QString &TypeCaption() const { return FCaption; }
    // The file the document was last opened from or saved to; empty for a
    // new document or one read from a device.  The caption shows the file's
    // name, or the type's caption while there is none, so that two
    // documents of a type are told apart.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &fileName);
    // The caption as shown: with "*" while the document is modified.
    QString ShownCaption() const;

    // Whether the user changed the document since it was created, loaded or
    // saved.  Any change counts: typing, a check box, a cell edited, a row
    // added or removed in a list.  Shown as "[*]" in the caption.
    bool IsModified() const { return isWindowModified(); }
    void SetModified(bool modified) { setWindowModified(modified); }

    // Decides what becomes of unsaved changes before they would be lost
    // (closing the window, loading other content into it): true when there
    // are none, or they were saved, or the user lets them go; false keeps
    // everything as it is.  The main window sets the guard that asks the
    // user; without one, changes may be dropped.
    using ChangesGuard = std::function<bool(TfmBaseMDI &)>;
    void SetChangesGuard(ChangesGuard guard) { FChangesGuard = std::move(guard); }
    bool ResolveChanges();

signals:
    // The window is closing (it is freed afterwards).
    void DocClosed(vrs::TfmBaseMDI *window);
    // The window's caption or its modified mark changed.
    void DocCaptionChanged(vrs::TfmBaseMDI *window);
    // The document's content changed: an edit of any kind, or a load.
    void ContentChanged(vrs::TfmBaseMDI *window);

protected:
    // The document as a whole root object; nothing when this class cannot be
    // saved.  The base gives nothing.
    virtual std::optional<JsonValue> BuildDocument() const;
    // Fills the document's model from the whole root object, all or
    // nothing: on failure it sets *message and leaves the model as it was.
    // The base refuses with "Некорректная конфигурация".
    virtual bool LoadDocument(const JsonValue &root, QString *message);
    // Shows the model in the controls; the base calls it after every
    // successful load.
    virtual void ShowModel() {}
    // Stores into the model what a control keeps until it loses the focus
    // (an edit copied on leaving, a spin edit not yet interpreted).  Called
    // by CommitPendingEdit after open cell editors have been committed.
    virtual void CommitEdits() {}

    // The area under the top bar, for the subclass's controls (give it a
    // layout).
    QWidget *Client() const { return FClient; }
    // Adds a button at the left end of the top bar, after those added
    // before (the PLM window's "+" and "–").
    QPushButton *AddTopButton(const QString &caption, const QString &objectName);
    QWidget *TopBar() const { return pTop; }
    // Sizes the window so that its inner area is width × height.
    void SetClientSize(int width, int height);

    // The device commands of the window's own buttons, under the command
    // guard: a read replaces this window's content, a write sends it.
    void ReadFromDevice();
    void WriteToDevice();

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void UpdateCaption();

    // Closes every open cell editor of the window's lists, with or without
    // storing its value.
    void CloseCellEditors(bool commit);

    const DeviceType FType;
    std::optional<JsonValue> FJSON;
    DocumentCommands *FCommands = nullptr;
    QWidget *pTop = nullptr;
    QHBoxLayout *FTopLayout = nullptr;
    int FLeftButtons = 0;
    QPushButton *btnRead = nullptr;
    QPushButton *btnWrite = nullptr;
    QWidget *FClient = nullptr;
    QString FCaption;
    QString FFileName;
    ChangesGuard FChangesGuard;
    TChangeWatcher *FWatcher = nullptr;
    bool FShownOnce = false;
};

} // namespace vrs
