#pragma once

#include "devices/device_model.h"

#include <QObject>

#include <memory>
#include <optional>

class QUndoStack;

namespace vrs {

// One open configuration document apart from its window: the model, its
// undo history, and the content last loaded or saved.
//
// Every change of the model goes through Change, which makes it one undo
// step; a load or an undo replaces the model's whole content in place (the
// object stays, so whatever refers to it keeps doing so) between
// AboutToReplace and Replaced.  The document is modified exactly when what
// it would save differs from what it last loaded or saved, whatever made the
// change, so a value edited back clears the mark and a value the file does
// not keep never sets it.
class TDocument : public QObject {
    Q_OBJECT
public:
    // How long typing into one field may pause and still be the same step.
    static constexpr int kTypingPauseMs = 1500;
    void SetTypingPause(int ms) { FTypingPauseMs = ms; }

    // `factory` makes the document's model now and a fresh one for every
    // load.  Without one the document has no model: it can be neither
    // saved nor loaded.
    explicit TDocument(ModelFactory factory, QObject *parent = nullptr);
    ~TDocument() override;

    bool HasModel() const { return FModel != nullptr; }
    // The same object for the document's whole life.
    TDeviceModel &Model() { return *FModel; }
    const TDeviceModel &Model() const { return *FModel; }

    QUndoStack &History() const { return *FHistory; }

    using Edit = std::function<void(TDeviceModel &model)>;
    // Runs `edit` on the model as one undo step.  Changes made while it runs
    // (a signal reaching another handler that changes the model) belong to
    // the same step.  Successive changes of one `field` (typing into it) are
    // one step until EndTyping, another field's change, or a pause.  A
    // change asked for while the content is being replaced is refused: the
    // content then is what the load or undo brings.
    void Change(const Edit &edit, const void *field = nullptr);
    // The field being typed into was left: its next change is a new step.
    void EndTyping();
    // The same, for item models and other helpers that change the model.
    EditScope Scope();

    // What saving would write now; nothing without a model.
    std::optional<TJsonValue> Content() const;
    bool IsModified() const { return FModified; }
    // The content now is what its file holds (after a save).
    void MarkSaved();
    // No file holds the content now, whatever it is (restored work): the
    // document stays modified until it is saved.
    void ForgetSavedState();

    // Loads a whole root object, as read from a file or a device, into a new
    // model from the factory, so that nothing of the content before stays;
    // on success that becomes the content and the saved state.  The load is
    // an undo step unless the document is still as it was made.  On failure
    // *message says why and nothing changes.
    bool Load(const TJsonValue &root, QString *message);

signals:
    // The model's whole content is about to be replaced (a load, undo,
    // redo): item models over its objects must let go of them.
    void AboutToReplace();
    void Replaced();
    // After every change of the content: an edit, undo, redo or load.
    void ContentChanged();
    void ModifiedChanged(bool modified);

private:
    class TStep;
    friend class TStep;

    // The step still open for more typing into `field`, or nullptr.
    TStep *OpenStep(const void *field) const;
    void Replace(const TDeviceModel &content);
    // After a change of the content: the mark, then the news.
    void Update();
    void SetModified(bool modified);

    ModelFactory FFactory;
    std::unique_ptr<TDeviceModel> FModel;
    QUndoStack *FHistory;
    std::optional<TJsonValue> FSaved;
    bool FModified = false;
    // Nothing has been done to the document since it was made.
    bool FPristine = true;
    int FDepth = 0;
    bool FReplacing = false;
    int FTypingPauseMs = kTypingPauseMs;
};

} // namespace vrs
