#include "ui/cell_delegates.h"

#include "ui/hex_spin_box.h"
#include "ui/ip_address_edit.h"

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
    edit->setMaxLength(FMaxLength);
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
    if (edit->text() != text)
        edit->setText(text);
}

void TVTEditLink::setModelData(QWidget *editor, QAbstractItemModel *model,
                               const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

// Integer and hexadecimal

TVTIntEditLink::TVTIntEditLink(int minimum, int maximum, QObject *parent)
    : TVirtualEditLink(parent), FMinimum(minimum), FMaximum(maximum)
{
}

QSpinBox *TVTIntEditLink::NewSpinBox(QWidget *parent) const
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QStringLiteral("edDec"));
    return spin;
}

QWidget *TVTIntEditLink::CreateControl(QWidget *parent) const
{
    QSpinBox *spin = NewSpinBox(parent);
    spin->setRange(FMinimum, FMaximum);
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
    auto *spin = static_cast<QSpinBox *>(editor);
    // The view also calls this when the cell changes under an open editor;
    // an editor already showing the value keeps its text and cursor.
    const int value = index.data(Qt::EditRole).toInt();
    if (spin->value() != value || spin->text().isEmpty())
        spin->setValue(value);
}

void TVTIntEditLink::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const
{
    auto *spin = static_cast<QSpinBox *>(editor);
    spin->interpretText();
    model->setData(index, spin->value(), Qt::EditRole);
}

TVTHexEditLink::TVTHexEditLink(int minimum, int maximum, QObject *parent)
    : TVTIntEditLink(minimum, maximum, parent)
{
}

QSpinBox *TVTHexEditLink::NewSpinBox(QWidget *parent) const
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

void TVTIPEditLink::setModelData(QWidget *editor, QAbstractItemModel *model,
                                 const QModelIndex &index) const
{
    model->setData(index, uint(static_cast<TIPAddressEdit *>(editor)->Address()), Qt::EditRole);
}

} // namespace vrs
