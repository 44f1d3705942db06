/*
 * Edits an IPv4 address as four octet line edits separated by dots, read as a 32-bit value with
 * the first octet in the top byte. Typing goes through OnOctetEdited, which caps an octet at 255,
 * moves to the next octet after a third digit and emits AddressChanged. The event filter moves
 * between octets on a dot, a comma or a backspace. FAdvancedInto remembers an automatic move so
 * that the dot typed next is swallowed. OnFocusChanged clears that memory and, when focus leaves
 * the whole edit, fills empty octets with 0 and emits editingFinished.
 */
#include "ui/ip_address_edit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace vrs {

TIPAddressEdit::TIPAddressEdit(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // One validator serves all four octets; it admits up to three digits and leaves the 255 cap to
    // OnOctetEdited.
    auto *validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    static const char *const names[] = {"Первый", "Второй", "Третий", "Четвёртый"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto *octet = new QLineEdit(QStringLiteral("0"), this);
        octet->setObjectName(QStringLiteral("edOctet%1").arg(i + 1));
        octet->setAccessibleName(QStringLiteral("%1 октет адреса").arg(QString::fromUtf8(names[i])));
        octet->setValidator(validator);
        octet->setAlignment(Qt::AlignCenter);
        octet->setFrame(false);
        octet->installEventFilter(this);
        connect(octet, &QLineEdit::textEdited, this, [this, i] { OnOctetEdited(i); });
        layout->addWidget(octet, 1);
        FOctets[i] = octet;
    }
    // Focus given to the edit itself lands in the first octet.
    setFocusProxy(FOctets[0]);
    // Watching focus changes across the application lets the edit tell a move between its own
    // octets from focus leaving it.
    connect(qApp, &QApplication::focusChanged, this, &TIPAddressEdit::OnFocusChanged);
}

TIPAddressEdit::~TIPAddressEdit()
{
    // Closing the widget moves the focus; this half-destroyed edit must not
    // hear about it.
    disconnect(qApp, nullptr, this, nullptr);
}

quint32 TIPAddressEdit::Address() const
{
    quint32 address = 0;
    for (QLineEdit *octet : FOctets)
        address = address << 8 | quint32(qMin(octet->text().toInt(), 255));
    return address;
}

void TIPAddressEdit::SetAddress(quint32 address)
{
    const quint32 old = Address();
    for (int i = 0; i < 4; ++i)
        FOctets[i]->setText(QString::number(address >> (24 - 8 * i) & 0xFF));
    // setText does not emit textEdited, so the change is announced here, and only when the value
    // differs.
    if (old != address)
        emit AddressChanged(address);
}

QString TIPAddressEdit::Text() const
{
    const quint32 a = Address();
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg(a >> 16 & 0xFF).arg(a >> 8 & 0xFF).arg(a & 0xFF);
}

void TIPAddressEdit::setReadOnly(bool on)
{
    for (QLineEdit *octet : FOctets)
        octet->setReadOnly(on);
}

void TIPAddressEdit::OnOctetEdited(int index)
{
    QLineEdit *octet = FOctets[index];
    // Any typing cancels a pending automatic move, so only a dot typed right after the move is
    // swallowed.
    FAdvancedInto = -1;
    if (octet->text().toInt() > 255)
        octet->setText(QStringLiteral("255"));
    // Typing 192 into the first octet moves to the second with its text selected, so the next
    // digits replace it.
    if (octet->text().size() == 3 && index < 3) {
        FOctets[index + 1]->setFocus();
        FOctets[index + 1]->selectAll();
        FAdvancedInto = index + 1;
    }
    emit AddressChanged(Address());
}

bool TIPAddressEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int index = std::find(std::begin(FOctets), std::end(FOctets), watched) - std::begin(FOctets);
    if (index >= 4)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    QLineEdit *octet = FOctets[index];
    if (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma) {
        // "192.168…": the dot after a third digit is the move already made.
        if (index == FAdvancedInto) {
            FAdvancedInto = -1;
            return true;
        }
        // An empty octet does not move on; the dot is swallowed either way, so it never reaches
        // the text.
        if (index < 3 && !octet->text().isEmpty()) {
            FOctets[index + 1]->setFocus();
            FOctets[index + 1]->selectAll();
        }
        return true;
    }
    // Backspace at the start of an octet, with nothing selected, steps back to the end of the
    // previous octet.
    if (key->key() == Qt::Key_Backspace && octet->cursorPosition() == 0 && !octet->hasSelectedText()
        && index > 0) {
        FOctets[index - 1]->setFocus();
        FOctets[index - 1]->end(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TIPAddressEdit::OnFocusChanged(QWidget *old, QWidget *now)
{
    // Focus landing anywhere but the octet moved into cancels the swallowing of the next dot.
    if (FAdvancedInto >= 0 && now != FOctets[FAdvancedInto])
        FAdvancedInto = -1;
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (wasInside && !isInside) {
        // An emptied field means 0, and shows it once the user moves away.
        for (QLineEdit *octet : FOctets)
            if (octet->text().isEmpty())
                octet->setText(QStringLiteral("0"));
        emit editingFinished();
    }
}

} // namespace vrs
