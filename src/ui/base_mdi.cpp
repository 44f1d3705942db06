#include "ui/base_mdi.h"

#include "ui/cell_keyboard.h"
#include "ui/change_watcher.h"
#include "ui/control_names.h"
#include "ui/core/command_guard.h"
#include "ui/document_commands.h"
#include "ui/open_editor.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vrs {

TfmBaseMDI::TfmBaseMDI(DeviceType type, const QString &caption, QWidget *parent)
    : QMdiSubWindow(parent), FType(type)
{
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

    // Every document gets its modified mark from what the user does in its
    // controls and lists; the class itself needs no code for it.
    FWatcher = new TChangeWatcher(this);
    connect(FWatcher, &TChangeWatcher::Changed, this, [this] {
        SetModified(true);
        emit ContentChanged(this);
    });
}

TfmBaseMDI::~TfmBaseMDI() = default;

std::optional<JsonValue> TfmBaseMDI::BuildJSON()
{
    CommitPendingEdit();
    return BuildDocument();
}

bool TfmBaseMDI::LoadJSON(const JsonValue &root, QString *message)
{
    // Filling the controls from the model is not the user's doing.
    const TChangeWatcher::Quiet quiet(*FWatcher);
    QString reason;
    if (!LoadDocument(root, &reason)) {
        if (message)
            *message = reason.isEmpty() ? QStringLiteral("Некорректная конфигурация") : reason;
        return false;
    }
    // The loaded values replace whatever an open editor still holds.
    CloseCellEditors(false);
    FJSON = root;
    ShowModel();
    SetModified(false);
    emit ContentChanged(this);
    return true;
}

bool TfmBaseMDI::RestoreContent(const JsonValue &root, const QString &fileName, QString *message)
{
    if (!LoadJSON(root, message))
        return false;
    SetFileName(fileName);
    SetModified(true);
    emit ContentChanged(this);
    return true;
}

void TfmBaseMDI::CommitPendingEdit()
{
    CloseCellEditors(true);
    CommitEdits();
}

std::optional<JsonValue> TfmBaseMDI::BuildDocument() const
{
    return std::nullopt;
}

bool TfmBaseMDI::LoadDocument(const JsonValue &, QString *message)
{
    if (message)
        *message = QStringLiteral("Некорректная конфигурация");
    return false;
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
    UpdateCaption();
}

void TfmBaseMDI::UpdateCaption()
{
    setWindowTitle((FFileName.isEmpty() ? FCaption : QFileInfo(FFileName).fileName())
                   + QStringLiteral("[*]"));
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
    RunGuarded(FCommands->prompt(), [this] { FCommands->ReadInto(*this); });
}

void TfmBaseMDI::WriteToDevice()
{
    if (!FCommands)
        return;
    RunGuarded(FCommands->prompt(), [this] { FCommands->WriteFrom(*this); });
}

} // namespace vrs
