/*
 * Binds window controls to values of the document's device model through get and set callbacks.
 * Each binding connects the control's change signal so that a user edit becomes a
 * TDocument::Change carrying the setter. It also appends to FShows a closure that writes the
 * model's value back into the control. Show runs every closure, and while one of them sets a
 * control the Showing guard raises FShowing, so Store drops the change signal that this fires.
 * Text, number, address and MAC fields pass themselves as the change's key and end typing when
 * editing finishes.
 */
#include "ui/field_bindings.h"

#include "document/document.h"
#include "ui/ip_address_edit.h"
#include "ui/limit_spin_box.h"
#include "ui/mac_edit.h"
#include "ui/typing_limit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace vrs {

// While the bindings put the model's values into the fields, the fields'
// change signals are their own doing, not the user's.
class TFieldBindings::Showing {
public:
    // The guard counts up rather than setting a flag, so guards may nest. The destructor lowers
    // the count on every way out of a show closure, early returns included.
    explicit Showing(TFieldBindings &fields) : FFields(fields) { ++FFields.FShowing; }
    ~Showing() { --FFields.FShowing; }
    Showing(const Showing &) = delete;
    Showing &operator=(const Showing &) = delete;

private:
    TFieldBindings &FFields;
};

TFieldBindings::TFieldBindings(TDocument &document, QObject *parent)
    : QObject(parent), FDocument(document)
{
}

TFieldBindings::~TFieldBindings() = default;

// field tells the document which control the edit came from; check boxes, combo boxes and option
// groups pass null.
void TFieldBindings::Store(const void *field, std::function<void(TDeviceModel &)> edit)
{
    // The edit is dropped while a show is writing the model's value into a control, so the model
    // is not changed again with its own value.
    if (FShowing > 0)
        return;
    FDocument.Change(edit, field);
}

void TFieldBindings::Show()
{
    // With no model loaded no closure runs, because each closure reads FDocument.Model().
    if (!FDocument.HasModel())
        return;
    for (const std::function<void()> &show : FShows)
        show();
}

void TFieldBindings::Text(QLineEdit *edit, Get<QString> get, Set<QString> set, int typingLimit)
{
    // The limit object is parented to the edit; a typingLimit of zero or less means no limit.
    TTypingLimit *limit = typingLimit > 0 ? new TTypingLimit(typingLimit, edit) : nullptr;
    // textChanged, not textEdited: a text set through the accessibility
    // interface (dictation, a form filler) is the user's too.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, set](const QString &text) {
        Store(edit, [set, text](TDeviceModel &m) { set(m, text); });
    });
    // Leaving the field, or pressing Enter in it, calls EndTyping on the document.
    connect(edit, &QLineEdit::editingFinished, &FDocument, &TDocument::EndTyping);
    FShows.push_back([this, edit, get, limit] {
        const QString value = get(FDocument.Model());
        // An equal value skips setText, which also keeps the cursor of a field being typed in
        // where it is.
        if (edit->text() == value)
            return;
        const Showing showing(*this);
        if (limit)
            limit->Allow(value);
        edit->setText(value);
        // A text longer than the field reads from its start, unless it is
        // being edited.
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    });
}

void TFieldBindings::Number(QSpinBox *box, Get<int> get, Set<int> set)
{
    connect(box, &QSpinBox::valueChanged, this, [this, box, set](int value) {
        Store(box, [set, value](TDeviceModel &m) { set(m, value); });
    });
    connect(box, &QSpinBox::editingFinished, &FDocument, &TDocument::EndTyping);
    FShows.push_back([this, box, get] {
        const int value = get(FDocument.Model());
        if (box->value() == value)
            return;
        const Showing showing(*this);
        if (auto *limited = qobject_cast<TLimitSpinBox *>(box))
            limited->ShowValue(value);
        else
            box->setValue(value);
    });
}

template <typename Box>
void TFieldBindings::CheckBox(Box *box, Get<bool> get, Set<bool> set)
{
    // One template serves both QAbstractButton and QGroupBox, since both offer toggled, isChecked
    // and setChecked.
    connect(box, &Box::toggled, this,
            [this, set](bool on) { Store(nullptr, [set, on](TDeviceModel &m) { set(m, on); }); });
    FShows.push_back([this, box, get] {
        const bool value = get(FDocument.Model());
        if (box->isChecked() == value)
            return;
        const Showing showing(*this);
        box->setChecked(value);
    });
}

void TFieldBindings::Check(QAbstractButton *box, Get<bool> get, Set<bool> set)
{
    CheckBox(box, std::move(get), std::move(set));
}

void TFieldBindings::Check(QGroupBox *group, Get<bool> get, Set<bool> set)
{
    CheckBox(group, std::move(get), std::move(set));
}

void TFieldBindings::Choice(QComboBox *combo, Get<int> get, Set<int> set)
{
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, set](int index) { Store(nullptr, [set, index](TDeviceModel &m) { set(m, index); }); });
    FShows.push_back([this, combo, get] {
        const int value = get(FDocument.Model());
        // The model's number is used directly as the combo box's row index.
        if (combo->currentIndex() == value)
            return;
        const Showing showing(*this);
        combo->setCurrentIndex(value);
    });
}

void TFieldBindings::Choice(QButtonGroup *options, Get<int> get, Set<int> set)
{
    // idToggled fires for the option turned off as well as the one turned on; only the one turned
    // on stores, so a single choice makes a single change.
    connect(options, &QButtonGroup::idToggled, this, [this, set](int id, bool on) {
        if (on)
            Store(nullptr, [set, id](TDeviceModel &m) { set(m, id); });
    });
    FShows.push_back([this, options, get] {
        const int value = get(FDocument.Model());
        if (options->checkedId() == value)
            return;
        const Showing showing(*this);
        // The model's number is a button id in the group; a number with no button behind it clears
        // every option.
        if (QAbstractButton *button = options->button(value)) {
            button->setChecked(true);
            return;
        }
        // None chosen: an exclusive group never lets its last option go.
        options->setExclusive(false);
        const QList<QAbstractButton *> buttons = options->buttons();
        for (QAbstractButton *button : buttons)
            button->setChecked(false);
        // Exclusivity is restored at once, so the user's clicks again keep exactly one option.
        options->setExclusive(true);
    });
}

void TFieldBindings::Address(TIPAddressEdit *edit, Get<quint32> get, Set<quint32> set)
{
    connect(edit, &TIPAddressEdit::AddressChanged, this, [this, edit, set](quint32 address) {
        Store(edit, [set, address](TDeviceModel &m) { set(m, address); });
    });
    connect(edit, &TIPAddressEdit::editingFinished, &FDocument, &TDocument::EndTyping);
    FShows.push_back([this, edit, get] {
        const quint32 value = get(FDocument.Model());
        if (edit->Address() == value)
            return;
        const Showing showing(*this);
        edit->SetAddress(value);
    });
}

void TFieldBindings::Mac(TMacEdit *edit, Get<QString> get, Set<QString> set)
{
    connect(edit, &QLineEdit::textChanged, this, [this, edit, set] {
        // The stored value is read through MacText rather than taken from the raw text, which is
        // the same form the show closure compares against the model.
        const QString text = edit->MacText();
        Store(edit, [set, text](TDeviceModel &m) { set(m, text); });
    });
    connect(edit, &QLineEdit::editingFinished, &FDocument, &TDocument::EndTyping);
    FShows.push_back([this, edit, get] {
        const QString value = get(FDocument.Model());
        if (edit->MacText() == value)
            return;
        const Showing showing(*this);
        edit->SetMacText(value);
    });
}

} // namespace vrs
