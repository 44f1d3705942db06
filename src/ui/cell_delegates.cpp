#include "ui/cell_delegates.h"

#include "document/document.h"
#include "ui/base_mdi.h"
#include "ui/hex_spin_box.h"
#include "ui/ip_address_edit.h"
#include "ui/typing_limit.h"

#include <QLineEdit>
#include <QSpinBox>

namespace vrs {

TVirtualEditLink::TVirtualEditLink(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *TVirtualEditLink::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    QWidget *control = CreateControl(parent);
    if (FPrepare)
        FPrepare(control, index);
    if (FLiveCommit)
        WatchChanges(control);
    return control;
}

void TVirtualEditLink::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void TVirtualEditLink::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    const QVariant value = EditorValue(editor);
    // Opened and left without a change: the cell keeps what it holds, also
    // a value the editor could not have typed.
    if (value == index.data(Qt::EditRole))
        return;
    const auto store = [&] { model->setData(index, value, Qt::EditRole); };
    TfmBaseMDI *window = TfmBaseMDI::Containing(editor);
    if (!window) {
        store();
        return;
    }
    // Values typed live into one editor are one step, like typing into a
    // field.
    window->Document().Change([&](TDeviceModel &) { store(); }, FLiveCommit ? editor : nullptr);
}

void TVirtualEditLink::CommitNow(QWidget *control) const
{
    // Emitting is what a delegate does to have its editor stored; the view
    // answers with setModelData on the editor's own cell.
    emit const_cast<TVirtualEditLink *>(this)->commitData(control);
}

// Text

TVTEditLink::TVTEditLink(int maxLength, QObject *parent)
    : TVirtualEditLink(parent), FMaxLength(maxLength)
{
}

QWidget *TVTEditLink::CreateControl(QWidget *parent) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edCell"));
    new TTypingLimit(FMaxLength, edit);
    return edit;
}

void TVTEditLink::WatchChanges(QWidget *control) const
{
    auto *edit = static_cast<QLineEdit *>(control);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { CommitNow(edit); });
}

void TVTEditLink::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->text() == text)
        return;
    if (auto *limit = qobject_cast<TTypingLimit *>(const_cast<QValidator *>(edit->validator())))
        limit->Allow(text);
    edit->setText(text);
}

QVariant TVTEditLink::EditorValue(QWidget *editor) const
{
    return static_cast<QLineEdit *>(editor)->text();
}

// Integer and hexadecimal

TVTIntEditLink::TVTIntEditLink(int minimum, int maximum, QObject *parent)
    : TVirtualEditLink(parent), FMinimum(minimum), FMaximum(maximum)
{
}

TLimitSpinBox *TVTIntEditLink::NewSpinBox(QWidget *parent) const
{
    auto *spin = new TLimitSpinBox(parent);
    spin->setObjectName(QStringLiteral("edDec"));
    return spin;
}

QWidget *TVTIntEditLink::CreateControl(QWidget *parent) const
{
    TLimitSpinBox *spin = NewSpinBox(parent);
    spin->SetLimits(FMinimum, FMaximum);
    spin->setSingleStep(1);
    spin->setSuffix(FSuffix);
    spin->setFrame(true);
    return spin;
}

void TVTIntEditLink::WatchChanges(QWidget *control) const
{
    auto *spin = static_cast<QSpinBox *>(control);
    connect(spin, &QSpinBox::valueChanged, this, [this, spin] { CommitNow(spin); });
}

void TVTIntEditLink::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *spin = static_cast<TLimitSpinBox *>(editor);
    // The view also calls this when the cell changes under an open editor;
    // an editor already showing the value keeps its text and cursor.
    const int value = index.data(Qt::EditRole).toInt();
    if (spin->value() != value || spin->text().isEmpty())
        spin->ShowValue(value);
}

QVariant TVTIntEditLink::EditorValue(QWidget *editor) const
{
    auto *spin = static_cast<QSpinBox *>(editor);
    spin->interpretText();
    return spin->value();
}

TVTHexEditLink::TVTHexEditLink(int minimum, int maximum, QObject *parent)
    : TVTIntEditLink(minimum, maximum, parent)
{
}

TLimitSpinBox *TVTHexEditLink::NewSpinBox(QWidget *parent) const
{
    auto *spin = new THexSpinBox(parent);
    spin->setObjectName(QStringLiteral("edHex"));
    return spin;
}

// IPv4 address

TVTIPEditLink::TVTIPEditLink(QObject *parent) : TVirtualEditLink(parent) {}

QWidget *TVTIPEditLink::CreateControl(QWidget *parent) const
{
    auto *edit = new TIPAddressEdit(parent);
    edit->setObjectName(QStringLiteral("edIP"));
    edit->setAutoFillBackground(true);
    // The address edit keeps the focus in its fields, where the view's
    // focus-out watch does not see it leave; it says so itself.
    connect(edit, &TIPAddressEdit::editingFinished, this, [this, edit] {
        if (!edit->isVisible())
            return;
        auto *self = const_cast<TVTIPEditLink *>(this);
        emit self->commitData(edit);
        emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
    });
    return edit;
}

void TVTIPEditLink::WatchChanges(QWidget *control) const
{
    auto *edit = static_cast<TIPAddressEdit *>(control);
    connect(edit, &TIPAddressEdit::AddressChanged, this, [this, edit] { CommitNow(edit); });
}

void TVTIPEditLink::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<TIPAddressEdit *>(editor);
    const quint32 address = index.data(Qt::EditRole).toUInt();
    if (edit->Address() != address)
        edit->SetAddress(address);
}

QVariant TVTIPEditLink::EditorValue(QWidget *editor) const
{
    return uint(static_cast<TIPAddressEdit *>(editor)->Address());
}

} // namespace vrs
