#pragma once

#include "devices/device_model.h"

#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace vrs {

class TDocument;
class TIPAddressEdit;
class TMacEdit;

// Binds a window's fields to its document's model, one value each: a field
// shows exactly what the model holds, and a change of the field that the
// binding did not make itself (typing, a click, the accessibility
// interface, a form filler) is stored in the model through the document, as
// one undo step (typing into one field is one step until the field is
// left).  Show() brings every field in line with the model after any
// change; a field that shows its value already is left alone, so the one
// being typed into keeps its cursor.
//
// Values a field cannot take as typed are shown as they are and kept until
// that field is changed: a text past the typing limit, a number outside the
// spin edit's limits (use TLimitSpinBox for those).
class TFieldBindings : public QObject {
    Q_OBJECT
public:
    explicit TFieldBindings(TDocument &document, QObject *parent = nullptr);
    ~TFieldBindings() override;

    template <typename T>
    using Get = std::function<T(const TDeviceModel &)>;
    template <typename T>
    using Set = std::function<void(TDeviceModel &, const T &)>;

    // typingLimit 0: no limit of its own.
    void Text(QLineEdit *edit, Get<QString> get, Set<QString> set, int typingLimit = 0);
    void Number(QSpinBox *box, Get<int> get, Set<int> set);
    void Check(QAbstractButton *box, Get<bool> get, Set<bool> set);
    // A group box with a check mark in its caption.
    void Check(QGroupBox *group, Get<bool> get, Set<bool> set);
    // The index of the item chosen; -1 for none.
    void Choice(QComboBox *combo, Get<int> get, Set<int> set);
    // The id (QButtonGroup::id) of the option chosen; -1 for none.
    void Choice(QButtonGroup *options, Get<int> get, Set<int> set);
    // The address with the first octet in the most significant byte.
    void Address(TIPAddressEdit *edit, Get<quint32> get, Set<quint32> set);
    void Mac(TMacEdit *edit, Get<QString> get, Set<QString> set);

    void Show();

    // The same over a model class M, with getters and setters of M.
    template <typename M>
    class TTyped;
    template <typename M>
    TTyped<M> For() { return TTyped<M>(*this); }

private:
    class Showing;

    void Store(const void *field, std::function<void(TDeviceModel &)> edit);
    // A check box or a group box's check mark.
    template <typename Box>
    void CheckBox(Box *box, Get<bool> get, Set<bool> set);

    TDocument &FDocument;
    std::vector<std::function<void()>> FShows;
    int FShowing = 0;
};

template <typename M>
class TFieldBindings::TTyped {
public:
    explicit TTyped(TFieldBindings &fields) : FFields(fields) {}

    // `ref` gives the model's value as a reference, from a const M for
    // showing and from an M for storing:
    //     [](auto &m) -> auto & { return m.General().ObjectTitle; }
    template <typename Ref>
    void Text(QLineEdit *edit, Ref ref, int typingLimit = 0)
    {
        FFields.Text(edit, Getter<QString>(ref), Setter<QString>(ref), typingLimit);
    }
    template <typename Ref>
    void Number(QSpinBox *box, Ref ref)
    {
        FFields.Number(box, Getter<int>(ref), Setter<int>(ref));
    }
    template <typename Ref>
    void Check(QAbstractButton *box, Ref ref)
    {
        FFields.Check(box, Getter<bool>(ref), Setter<bool>(ref));
    }

    // The same with a getter (const M &) -> value and a setter (M &, value).
    template <typename G, typename S>
    void TextVia(QLineEdit *edit, G get, S set, int typingLimit = 0)
    {
        FFields.Text(edit, Getter<QString>(get), SetterVia<QString>(set), typingLimit);
    }
    template <typename G, typename S>
    void NumberVia(QSpinBox *box, G get, S set)
    {
        FFields.Number(box, Getter<int>(get), SetterVia<int>(set));
    }
    template <typename Box, typename G, typename S>
    void CheckVia(Box *box, G get, S set)
    {
        FFields.Check(box, Getter<bool>(get), SetterVia<bool>(set));
    }
    template <typename Options, typename G, typename S>
    void ChoiceVia(Options *options, G get, S set)
    {
        FFields.Choice(options, Getter<int>(get), SetterVia<int>(set));
    }
    template <typename G, typename S>
    void AddressVia(TIPAddressEdit *edit, G get, S set)
    {
        FFields.Address(edit, Getter<quint32>(get), SetterVia<quint32>(set));
    }
    template <typename G, typename S>
    void MacVia(TMacEdit *edit, G get, S set)
    {
        FFields.Mac(edit, Getter<QString>(get), SetterVia<QString>(set));
    }

private:
    template <typename T, typename Ref>
    static Get<T> Getter(Ref ref)
    {
        return [ref](const TDeviceModel &m) { return T(ref(static_cast<const M &>(m))); };
    }
    template <typename T, typename Ref>
    static Set<T> Setter(Ref ref)
    {
        return [ref](TDeviceModel &m, const T &v) {
            auto &field = ref(static_cast<M &>(m));
            field = std::decay_t<decltype(field)>(v);
        };
    }
    template <typename T, typename S>
    static Set<T> SetterVia(S set)
    {
        return [set](TDeviceModel &m, const T &v) { set(static_cast<M &>(m), v); };
    }

    TFieldBindings &FFields;
};

} // namespace vrs
