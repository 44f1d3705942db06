#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace vrs {

class TLimitSpinBox;

// The in-place cell editors of the lists and trees, as item delegates.  An
// editor starts from the cell's Qt::EditRole value (setEditorData), shown as
// it is even where the editor's limits would not let it be typed, and is
// stored with the model's setData (setModelData); the model decides what it
// keeps.  An editor closed without a change stores nothing, and neither does
// cancelling an edit.  Inside a document window the store is a change of
// the document (one undo step).  Editors open over the whole cell.
//
// Limits are the delegate's configuration; a caller whose limits depend on
// the row sets a prepare hook, called with the new editor and the cell after
// the configured limits and before the value is filled in.
class TVirtualEditLink : public QStyledItemDelegate {
    Q_OBJECT
public:
    using PrepareHook = std::function<void(QWidget *editor, const QModelIndex &index)>;

    explicit TVirtualEditLink(QObject *parent = nullptr);

    void SetPrepareHook(PrepareHook hook) { FPrepare = std::move(hook); }
    // With live commit every change in the editor is stored at once, and
    // closing the editor (even with Esc) keeps what was stored.
    void SetLiveCommit(bool on) { FLiveCommit = on; }
    bool LiveCommit() const { return FLiveCommit; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const final;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const final;

protected:
    // Makes the editor control, with the configured limits.
    virtual QWidget *CreateControl(QWidget *parent) const = 0;
    // The editor's value, of the type the cell's Qt::EditRole gives.
    virtual QVariant EditorValue(QWidget *editor) const = 0;
    // Connects the control's change signal to a live commit.
    virtual void WatchChanges(QWidget *control) const = 0;
    // For WatchChanges: stores the control's value now.
    void CommitNow(QWidget *control) const;

private:
    PrepareHook FPrepare;
    bool FLiveCommit = false;
};

// A single-line text edit; the text is stored as a QString.
class TVTEditLink : public TVirtualEditLink {
    Q_OBJECT
public:
    // maxLength: the longest text that may be typed (a longer text in the
    // cell is shown whole and may be shortened; the model may cut too).
    explicit TVTEditLink(int maxLength = 32767, QObject *parent = nullptr);

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    QWidget *CreateControl(QWidget *parent) const override;
    QVariant EditorValue(QWidget *editor) const override;
    void WatchChanges(QWidget *control) const override;

private:
    int FMaxLength;
};

// An integer spin edit (TLimitSpinBox), step 1, flat; the value is stored as
// an int.  [minimum, maximum] limits what is typed: a cell value outside it
// is shown as it is.
class TVTIntEditLink : public TVirtualEditLink {
    Q_OBJECT
public:
    TVTIntEditLink(int minimum, int maximum, QObject *parent = nullptr);

    int Minimum() const { return FMinimum; }
    int Maximum() const { return FMaximum; }
    // Shown after the number ("мс", "c").
    void SetSuffix(const QString &suffix) { FSuffix = suffix; }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    QWidget *CreateControl(QWidget *parent) const override;
    QVariant EditorValue(QWidget *editor) const override;
    void WatchChanges(QWidget *control) const override;
    // The spin box of this delegate's kind.
    virtual TLimitSpinBox *NewSpinBox(QWidget *parent) const;

private:
    int FMinimum;
    int FMaximum;
    QString FSuffix;
};

// The same, shown and typed in upper-case hexadecimal.
class TVTHexEditLink : public TVTIntEditLink {
    Q_OBJECT
public:
    TVTHexEditLink(int minimum, int maximum, QObject *parent = nullptr);

protected:
    TLimitSpinBox *NewSpinBox(QWidget *parent) const override;
};

// An IPv4-address control (TIPAddressEdit); the address is stored as a
// quint32 (uint) with the first octet in the most significant byte.
class TVTIPEditLink : public TVirtualEditLink {
    Q_OBJECT
public:
    explicit TVTIPEditLink(QObject *parent = nullptr);

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    QWidget *CreateControl(QWidget *parent) const override;
    QVariant EditorValue(QWidget *editor) const override;
    void WatchChanges(QWidget *control) const override;
};

} // namespace vrs
