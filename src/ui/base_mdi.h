#pragma once

#include "check/finding.h"
#include "config/device_type.h"
#include "config/json_value.h"
#include "devices/device_model.h"
#include "ui/core/programmer_launcher.h"

#include <QMdiSubWindow>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QPushButton;

namespace vrs {

class DocumentCommands;
class TDocument;
class TFieldBindings;

// The base of every configuration document window.  A document turns itself
// into a JSON root object and loads itself from one; the window keeps the
// root of its last successful load until it closes.
//
// The window's content is a TDocument: the model (made by the factory the
// window is given), its undo history and its saved state.  The base does
// the rest for every document class: BuildJSON and LoadJSON (a load goes
// into a new model, so nothing of the content before stays), the modified
// mark, the save question before changes are lost, the file name in the
// caption, names for screen readers and keyboard editing of cells.  A class
// binds its fields through Fields(), shows what the bindings do not (lists)
// in ShowModel, and lays out its controls in Client(), under the top bar
// with "Прочитать" and "Записать".
class TfmBaseMDI : public QMdiSubWindow {
    Q_OBJECT
public:
    // type: the device type of the document class; caption: its window
    // caption; factory: makes its model (none: a window that can be neither
    // saved nor loaded).
    TfmBaseMDI(TDeviceType type, const QString &caption, ModelFactory factory,
               QWidget *parent = nullptr);
    ~TfmBaseMDI() override;

    TDeviceType DocumentType() const { return FType; }

    TDocument &Document() const { return *FDocument; }

    // Commits an edit still open in a cell, then returns the whole root
    // object ({ key: { ... } }), or nothing when this kind of window cannot
    // be saved or written into a device.
    std::optional<TJsonValue> BuildJSON();
    // The same root object as the model holds it now, leaving an open editor
    // alone: for whatever watches the document without disturbing the user
    // (a copy of unsaved work kept in the background).
    std::optional<TJsonValue> Content() const;
    // Loads from a whole root object, as read from a file or a device, into
    // a new model.  On success the window keeps the root, shows the model
    // and returns true; the content loaded is the saved state, and the load
    // is a step the user can undo.  On failure *message says why, the
    // document keeps what it had and the loaded root stays the previous one.
    // An edit open in a cell is dropped on success: the loaded values
    // replace it.
    bool LoadJSON(const TJsonValue &root, QString *message);
    // Loads work kept from an earlier run: like LoadJSON, but the document
    // remembers `fileName` as its file and stays modified until it is saved.
    bool RestoreContent(const TJsonValue &root, const QString &fileName, QString *message);

    // What the configuration check looks at: the content, less what a
    // switch of the window leaves unused although the file keeps it.
    virtual std::optional<TJsonValue> CheckedContent() const { return Content(); }
    // Shows where a finding of the check is: its page, and the focus on its
    // field or list row.  False when the window has no such place.
    virtual bool ShowPlace(const TFinding &finding);
    // How many errors the check found last, shown in the caption.
    void SetErrorCount(int count);

    // The root of the last successful load, if any.
    const std::optional<TJsonValue> &LoadedRoot() const { return FJSON; }

    // Stores what the user has typed but not yet confirmed: an open cell
    // editor of any list in the window is committed and closed, a number
    // typed into a spin edit is taken.  BuildJSON and closing call it; a
    // command that reads the document first may call it too.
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
    // A new file name, or none, also forgets the device the content came
    // from: the content is the file's now.
    void SetFileName(const QString &fileName);
    // The device the content was read from, until a file is opened into the
    // document or it is saved; set by the device command that read it.
    const std::optional<TDeviceOrigin> &DeviceOrigin() const { return FDeviceOrigin; }
    void SetDeviceOrigin(const std::optional<TDeviceOrigin> &origin) { FDeviceOrigin = origin; }
    // The caption as shown: with "*" while the document is modified, and
    // the number of errors while there are any.
    QString ShownCaption() const;

    // Whether what the document would save differs from what it was last
    // loaded from or saved to, whatever made the change.  Shown as "[*]" in
    // the caption.
    bool IsModified() const;
    // The document's content was just saved to its file.
    void MarkSaved();

    // Decides what becomes of unsaved changes before they would be lost
    // (closing the window, loading other content into it): true when there
    // are none, or they were saved, or the user lets them go; false keeps
    // everything as it is.  The main window sets the guard that asks the
    // user; without one, changes may be dropped.
    using ChangesGuard = std::function<bool(TfmBaseMDI &)>;
    void SetChangesGuard(ChangesGuard guard) { FChangesGuard = std::move(guard); }
    bool ResolveChanges();

    // The document window a widget lives in, or nullptr.
    static TfmBaseMDI *Containing(const QWidget *widget);

signals:
    // The window is closing (it is freed afterwards).
    void DocClosed(vrs::TfmBaseMDI *window);
    // The window's caption or its modified mark changed.
    void DocCaptionChanged(vrs::TfmBaseMDI *window);
    // The document's content changed: an edit, undo, redo, load or restore
    // (said once the mark is set).  A save changes the mark only, which
    // DocCaptionChanged tells.
    void ContentChanged(vrs::TfmBaseMDI *window);

protected:
    // The bindings of the window's fields to the model.
    TFieldBindings &Fields() const { return *FFields; }

    // Before the model's whole content is replaced (a load, undo, redo):
    // item models over the model's objects begin a reset here.
    virtual void BeginReplace() {}
    // After it: they end it.
    virtual void EndReplace() {}
    // Shows in the window what the field bindings do not (lists, grids),
    // after the content was replaced and when the window is made.
    virtual void ShowModel() {}
    // After every change of the content, once the fields show it: what
    // follows from the values (pages shown, fields enabled).
    virtual void UpdateView() {}
    // After a load from a file or a device (the first page again).
    virtual void Loaded() {}

    // The end of a document class's constructor: the model shown whole.
    void ShowDocument();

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
    void OnContentChanged();

    // Closes every open cell editor of the window's lists, with or without
    // storing its value.
    void CloseCellEditors(bool commit);

    const TDeviceType FType;
    // Made before any control and gone before them, so that no control
    // reaches a document that is no more.
    std::unique_ptr<TDocument> FDocument;
    TFieldBindings *FFields = nullptr;
    std::optional<TJsonValue> FJSON;
    DocumentCommands *FCommands = nullptr;
    QWidget *pTop = nullptr;
    QHBoxLayout *FTopLayout = nullptr;
    int FLeftButtons = 0;
    QPushButton *btnRead = nullptr;
    QPushButton *btnWrite = nullptr;
    QWidget *FClient = nullptr;
    QString FCaption;
    QString FFileName;
    std::optional<TDeviceOrigin> FDeviceOrigin;
    int FErrors = 0;
    ChangesGuard FChangesGuard;
    bool FShownOnce = false;
    bool FGoing = false;
};

} // namespace vrs
