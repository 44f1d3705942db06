#pragma once

#include <QValidator>

class QLineEdit;

namespace vrs {

// The typing limit of a text field: what is typed may not make the text
// longer than `limit` characters, but a longer text that was shown (loaded)
// stays whole, and may be shortened.  QLineEdit::setMaxLength would cut it.
class TTypingLimit : public QValidator {
    Q_OBJECT
public:
    // Installs itself as the edit's validator.
    TTypingLimit(int limit, QLineEdit *edit);

    int Limit() const { return FLimit; }
    // Before the edit is given a text: a text that long is accepted.
    void Allow(const QString &text);

    State validate(QString &input, int &pos) const override;

private:
    int FLimit;
    // The length of the text the edit holds before the change validated.
    int FShown = 0;
};

} // namespace vrs
