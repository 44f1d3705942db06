#pragma once

#include <QLineEdit>

namespace vrs {

// A MAC-address edit: six two-digit hexadecimal groups separated by ":",
// upper case, 17 characters, "00:00:00:00:00:00" when new.  Only the keys
// 0…9, A…F, a…f (and the editing keys) change it.
class TMacEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMacEdit(QWidget *parent = nullptr);

    // The text with every group filled: an unfilled position reads as 0.
    QString MacText() const;
    void SetMacText(const QString &text);
};

} // namespace vrs
