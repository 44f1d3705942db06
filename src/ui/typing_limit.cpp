/*
 * Lets typing reach the larger of the limit and the current text's length.
 */
#include "ui/typing_limit.h"

#include <QLineEdit>

#include <algorithm>

namespace vrs {

TTypingLimit::TTypingLimit(int limit, QLineEdit *edit) : QValidator(edit), FLimit(limit)
{
    FShown = int(edit->text().size());
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { FShown = int(text.size()); });
    edit->setValidator(this);
}

void TTypingLimit::Allow(const QString &text)
{
    FShown = std::max(FShown, int(text.size()));
}

QValidator::State TTypingLimit::validate(QString &input, int &) const
{
    // With a limit of 10 and a loaded 14-character text, up to 14 characters pass. After the text
    // is cut to 12, FShown is 12, so only 12 pass.
    return input.size() <= std::max(FLimit, FShown) ? Acceptable : Invalid;
}

} // namespace vrs
