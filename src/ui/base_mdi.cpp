#include "ui/base_mdi.h"

#include "document/document.h"
#include "ui/cell_keyboard.h"
#include "ui/control_names.h"
#include "ui/field_bindings.h"
#include "ui/core/command_guard.h"
#include "ui/document_commands.h"
#include "ui/open_editor.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vrs {

TfmBaseMDI::TfmBaseMDI(TDeviceType type, const QString &caption, ModelFactory factory,
                       QWidget *parent)
    : QMdiSubWindow(parent), FType(type), FDocument(std::make_unique<TDocument>(std::move(factory)))
{
    FFields = new TFieldBindings(*FDocument, this);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(500, 200);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    FCaption = caption;
    UpdateCaption();

    auto *frame = new QWidget(this);
    pTop = new QWidget(frame);
    pTop->setObjectName(QStringLiteral("pTop"));
    btnRead = new QPushButton(QStringLiteral("Прочитать"), pTop);
    btnRead->setObjectName(QStringLiteral("btnRead"));
    btnWrite = new QPushButton(QStringLiteral("Записать"), pTop);
    btnWrite->setObjectName(QStringLiteral("btnWrite"));
    FTopLayout = new QHBoxLayout(pTop);
    FTopLayout->setContentsMargins(4, 4, 4, 4);
    FTopLayout->addStretch(1);
    FTopLayout->addWidget(btnRead);
    FTopLayout->addWidget(btnWrite);

    FClient = new QWidget(frame);
    FClient->setObjectName(QStringLiteral("pClient"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(pTop);
    layout->addWidget(FClient, 1);
    setWidget(frame);

    connect(btnRead, &QPushButton::clicked, this, [this] { ReadFromDevice(); });
    connect(btnWrite, &QPushButton::clicked, this, [this] { WriteToDevice(); });

    // The loaded or restored values replace whatever an open editor still
    // holds.
    connect(FDocument.get(), &TDocument::AboutToReplace, this, [this] {
        CloseCellEditors(false);
        BeginReplace();
    });
    connect(FDocument.get(), &TDocument::Replaced, this, [this] {
        EndReplace();
        ShowModel();
    });
    connect(FDocument.get(), &TDocument::ContentChanged, this, &TfmBaseMDI::OnContentChanged);
    connect(FDocument.get(), &TDocument::ModifiedChanged, this, &QWidget::setWindowModified);
}

TfmBaseMDI::~TfmBaseMDI()
{
    // The controls outlive this part of the window: an editor or field that
    // lets go of the focus on its way out must find no document to change.
    FGoing = true;
    delete FFields;
    FDocument->disconnect(this);
}

void TfmBaseMDI::ShowDocument()
{
    ShowModel();
    Fields().Show();
    UpdateView();
}

void TfmBaseMDI::OnContentChanged()
{
    Fields().Show();
    UpdateView();
    emit ContentChanged(this);
}

std::optional<TJsonValue> TfmBaseMDI::BuildJSON()
{
    CommitPendingEdit();
    return FDocument->Content();
}

std::optional<TJsonValue> TfmBaseMDI::Content() const
{
    return FDocument->Content();
}

bool TfmBaseMDI::LoadJSON(const TJsonValue &root, QString *message)
{
    QString reason;
    if (!FDocument->Load(root, &reason)) {
        if (message)
            *message = reason;
        return false;
    }
    FJSON = root;
    Loaded();
    return true;
}

bool TfmBaseMDI::RestoreContent(const TJsonValue &root, const QString &fileName, QString *message)
{
    if (!LoadJSON(root, message))
        return false;
    SetFileName(fileName);
    FDocument->ForgetSavedState();
    // Said again now that it is marked: whoever keeps unsaved work sees it so.
    emit ContentChanged(this);
    return true;
}

bool TfmBaseMDI::IsModified() const
{
    return FDocument->IsModified();
}

void TfmBaseMDI::MarkSaved()
{
    FDocument->MarkSaved();
}

TfmBaseMDI *TfmBaseMDI::Containing(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *window = qobject_cast<TfmBaseMDI *>(const_cast<QWidget *>(w)))
            return window->FGoing ? nullptr : window;
    return nullptr;
}

void TfmBaseMDI::CommitPendingEdit()
{
    CloseCellEditors(true);
    // A number typed into a spin edit counts once the edit interprets it,
    // which it does on its own only when it is left or keyboard tracking
    // is on.
    const QList<QAbstractSpinBox *> boxes = findChildren<QAbstractSpinBox *>();
    for (QAbstractSpinBox *box : boxes)
        box->interpretText();
}

QPushButton *TfmBaseMDI::AddTopButton(const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption, pTop);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    FTopLayout->insertWidget(FLeftButtons++, button);
    return button;
}

void TfmBaseMDI::SetClientSize(int width, int height)
{
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    resize(width + 2 * frame, height + title + frame);
}

void TfmBaseMDI::CloseCellEditors(bool commit)
{
    const QList<QAbstractItemView *> views = findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views)
        CloseOpenEditor(*view, commit);
}

void TfmBaseMDI::SetFileName(const QString &fileName)
{
    FFileName = fileName;
    FDeviceOrigin.reset();
    UpdateCaption();
}

void TfmBaseMDI::UpdateCaption()
{
    QString caption =
        (FFileName.isEmpty() ? FCaption : QFileInfo(FFileName).fileName()) + QStringLiteral("[*]");
    if (FErrors > 0)
        caption += QStringLiteral(" (ошибок: %1)").arg(FErrors);
    setWindowTitle(caption);
}

void TfmBaseMDI::SetErrorCount(int count)
{
    if (count == FErrors)
        return;
    FErrors = count;
    UpdateCaption();
}

bool TfmBaseMDI::ShowPlace(const TFinding &)
{
    return false;
}

QString TfmBaseMDI::ShownCaption() const
{
    QString caption = windowTitle();
    caption.replace(QStringLiteral("[*]"), IsModified() ? QStringLiteral("*") : QString());
    return caption;
}

bool TfmBaseMDI::ResolveChanges()
{
    return !IsModified() || !FChangesGuard || FChangesGuard(*this);
}

void TfmBaseMDI::closeEvent(QCloseEvent *event)
{
    // An edit still open in a cell is a change like any other.
    CommitPendingEdit();
    if (!ResolveChanges()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    FJSON.reset();
    emit DocClosed(this);
}

void TfmBaseMDI::showEvent(QShowEvent *event)
{
    // By now the class has built all its controls: each gets a name for
    // screen readers and its cells their keys, with no code of the class's
    // own.
    if (!FShownOnce) {
        FShownOnce = true;
        NameControls(this);
        TCellKeyboard::Install(this);
    }
    QMdiSubWindow::showEvent(event);
}

void TfmBaseMDI::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange)
        emit DocCaptionChanged(this);
}

void TfmBaseMDI::ReadFromDevice()
{
    // What the device holds replaces this window's content: unsaved
    // changes are settled before the read starts.
    if (!FCommands || !ResolveChanges())
        return;
    RunGuarded(FCommands->UserPrompt(), [this] { FCommands->ReadInto(*this); });
}

void TfmBaseMDI::WriteToDevice()
{
    if (!FCommands)
        return;
    RunGuarded(FCommands->UserPrompt(), [this] { FCommands->WriteFrom(*this); });
}

} // namespace vrs
