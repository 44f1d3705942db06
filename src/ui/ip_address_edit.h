#pragma once

#include <QWidget>

class QLineEdit;

namespace vrs {

// An IPv4-address edit: four octet fields of up to three digits, holding one
// 32-bit address with the first octet in the most significant byte.  A
// value past 255 is taken as 255; "." or a third digit moves on to the next
// field, Backspace in an empty field back to the previous one.
class TIPAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit TIPAddressEdit(QWidget *parent = nullptr);
    ~TIPAddressEdit() override;

    quint32 Address() const;
    void SetAddress(quint32 address);
    // "a.b.c.d".
    QString Text() const;
    // The field of one octet, 0 = first.
    QLineEdit *OctetEdit(int index) const { return FOctets[index]; }

    void setReadOnly(bool on);

signals:
    // The address changed, by typing or by SetAddress.
    void AddressChanged(quint32 address);
    // The focus left the control (not just moved between its fields).
    void editingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnFocusChanged(QWidget *old, QWidget *now);
    void OnOctetEdited(int index);

    QLineEdit *FOctets[4];
    // The field a third digit moved on to, until something is typed there or
    // the focus moves: a "." typed there belongs to the octet before.
    int FAdvancedInto = -1;
};

} // namespace vrs
