#include "document/document.h"

#include <QElapsedTimer>
#include <QUndoCommand>
#include <QUndoStack>

namespace vrs {

namespace {

// Steps kept per document: enough for a day's editing of one configuration,
// a few megabytes even for the largest.
constexpr int kHistoryLimit = 500;

const QString kBadConfig = QStringLiteral("Некорректная конфигурация");

} // namespace

// One undo step: the model's content before it and, once it has been undone
// (or from the start, for a load), after it.  The content after an edit is
// taken only when it is first undone, so that typing costs no copy per key.
class TDocument::TStep : public QUndoCommand {
public:
    TStep(TDocument &document, std::unique_ptr<TDeviceModel> before,
          std::unique_ptr<TDeviceModel> after, const void *field)
        : FDocument(document), FBefore(std::move(before)), FAfter(std::move(after)),
          FField(field), FApplied(FAfter == nullptr)
    {
        FLast.start();
    }

    void undo() override
    {
        if (!FAfter)
            FAfter = FDocument.FModel->Clone();
        FField = nullptr;
        FDocument.Replace(*FBefore);
    }

    void redo() override
    {
        // An edit is in the model already when its step is pushed.
        if (FApplied) {
            FApplied = false;
            return;
        }
        FDocument.Replace(*FAfter);
    }

    bool OpenFor(const void *field, int pauseMs) const
    {
        return FField && FField == field && !FLast.hasExpired(pauseMs);
    }
    void Continue() { FLast.restart(); }
    void Close() { FField = nullptr; }

private:
    TDocument &FDocument;
    std::unique_ptr<TDeviceModel> FBefore;
    std::unique_ptr<TDeviceModel> FAfter;
    const void *FField;
    bool FApplied;
    QElapsedTimer FLast;
};

TDocument::TDocument(ModelFactory factory, QObject *parent)
    : QObject(parent), FFactory(std::move(factory)), FHistory(new QUndoStack(this))
{
    FHistory->setUndoLimit(kHistoryLimit);
    if (FFactory)
        FModel = FFactory();
    FSaved = Content();
}

TDocument::~TDocument()
{
    // The steps refer to this document; they go while it is whole.
    delete FHistory;
}

std::optional<TJsonValue> TDocument::Content() const
{
    if (!FModel)
        return std::nullopt;
    return FModel->BuildJSON();
}

TDocument::TStep *TDocument::OpenStep(const void *field) const
{
    const int index = FHistory->index();
    if (!field || index == 0 || index != FHistory->count())
        return nullptr;
    // Every command on the stack is one of ours.
    auto *top = static_cast<TStep *>(const_cast<QUndoCommand *>(FHistory->command(index - 1)));
    return top->OpenFor(field, FTypingPauseMs) ? top : nullptr;
}

void TDocument::Change(const Edit &edit, const void *field)
{
    if (!FModel)
        return;
    if (FReplacing) {
        // Showing the replaced content must not change it; a control that
        // tries is a fault of its binding.
        Q_ASSERT_X(false, "TDocument::Change", "change while the content is replaced");
        return;
    }
    if (FDepth > 0) {
        edit(*FModel);
        return;
    }
    TStep *open = OpenStep(field);
    std::unique_ptr<TDeviceModel> before = open ? nullptr : FModel->Clone();
    {
        struct TDepth {
            int &depth;
            explicit TDepth(int &d) : depth(d) { ++depth; }
            ~TDepth() { --depth; }
        } depth(FDepth);
        edit(*FModel);
    }
    FPristine = false;
    if (open) {
        open->Continue();
    } else {
        EndTyping();
        FHistory->push(new TStep(*this, std::move(before), nullptr, field));
    }
    Update();
}

void TDocument::EndTyping()
{
    const int index = FHistory->index();
    if (index > 0)
        static_cast<TStep *>(const_cast<QUndoCommand *>(FHistory->command(index - 1)))->Close();
}

EditScope TDocument::Scope()
{
    return [this](const std::function<void()> &change) {
        Change([&change](TDeviceModel &) { change(); });
    };
}

void TDocument::MarkSaved()
{
    // Typing on after a save is a step of its own, so that undo can come
    // back to what was saved.
    EndTyping();
    FSaved = Content();
    SetModified(false);
}

void TDocument::ForgetSavedState()
{
    EndTyping();
    FSaved.reset();
    SetModified(HasModel());
}

bool TDocument::Load(const TJsonValue &root, QString *message)
{
    const auto refuse = [message](const QString &reason) {
        if (message)
            *message = reason.isEmpty() ? kBadConfig : reason;
        return false;
    };
    if (!FModel || FReplacing)
        return refuse(QString());
    std::unique_ptr<TDeviceModel> fresh = FFactory();
    QString reason;
    if (!fresh->LoadJSON(root, &reason))
        return refuse(reason);
    EndTyping();
    FSaved = fresh->BuildJSON();
    if (FPristine)
        Replace(*fresh);
    else
        FHistory->push(new TStep(*this, FModel->Clone(), std::move(fresh), nullptr));
    FPristine = false;
    return true;
}

void TDocument::Replace(const TDeviceModel &content)
{
    FReplacing = true;
    emit AboutToReplace();
    FModel->Assign(content);
    emit Replaced();
    FReplacing = false;
    Update();
}

void TDocument::Update()
{
    const bool modified = !FSaved || *FSaved != FModel->BuildJSON();
    const bool flipped = modified != FModified;
    FModified = modified;
    emit ContentChanged();
    if (flipped)
        emit ModifiedChanged(modified);
}

void TDocument::SetModified(bool modified)
{
    if (modified == FModified)
        return;
    FModified = modified;
    emit ModifiedChanged(modified);
}

} // namespace vrs
