#include "ui/message_box_prompt.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <array>
#include <functional>

namespace vrs {

bool TMessageBoxPrompt::Ask(const QString &caption, const QString &text)
{
    return QMessageBox::question(FParent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

void TMessageBoxPrompt::Show(Kind kind, const QString &caption, const QString &text)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Kind::Information: icon = QMessageBox::Information; break;
    case Kind::Warning: icon = QMessageBox::Warning; break;
    case Kind::Error: icon = QMessageBox::Critical; break;
    case Kind::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, FParent);
    box.exec();
}

namespace {

struct TChoice {
    const char *text;        // with its "&" shortcut
    const char *objectName;  // for the tests that find the button
    QMessageBox::ButtonRole role;
};

// A box with three named buttons; the first is the default, the one at
// `escape` answers Esc and the close box.  Returns the index of the button
// pressed.  `grow` may widen the box before it is shown.
int AskWithChoices(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                   const std::array<TChoice, 3> &choices, int escape,
                   const std::function<void(QMessageBox &)> &grow = {})
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    std::array<QPushButton *, 3> buttons{};
    for (size_t i = 0; i < choices.size(); ++i) {
        buttons[i] = box.addButton(QString::fromUtf8(choices[i].text), choices[i].role);
        buttons[i]->setObjectName(QString::fromLatin1(choices[i].objectName));
    }
    box.setDefaultButton(buttons[0]);
    box.setEscapeButton(buttons[escape]);
    if (grow)
        grow(box);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    return escape;
}

// A message box wraps its text at half the screen; a list reads better with
// one entry a line, as far as the screen allows.
void WidenToLongestLine(QMessageBox &box, const QString &text)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, box.fontMetrics().horizontalAdvance(line));
    const int room = box.screen()->availableGeometry().width() * 3 / 4;
    grid->addItem(new QSpacerItem(qMin(widest + 100, room), 0), grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

Prompt::SaveAnswer TMessageBoxPrompt::AskSave(const QString &caption, const QString &text)
{
    // Esc and the window's close box keep everything as it was.
    static const SaveAnswer kAnswers[] = {SaveAnswer::Save, SaveAnswer::Discard, SaveAnswer::Cancel};
    return kAnswers[AskWithChoices(FParent, QMessageBox::Warning, caption, text,
                                   {{{"&Сохранить", "btnSave", QMessageBox::AcceptRole},
                                     {"&Не сохранять", "btnDiscard", QMessageBox::DestructiveRole},
                                     {"О&тмена", "btnCancel", QMessageBox::RejectRole}}},
                                   2)];
}

Prompt::RecoveryAnswer TMessageBoxPrompt::AskRecovery(const QString &caption, const QString &text)
{
    // Esc and the close box decide nothing: the files wait for the next start.
    static const RecoveryAnswer kAnswers[] = {RecoveryAnswer::Restore, RecoveryAnswer::Later,
                                              RecoveryAnswer::Delete};
    return kAnswers[AskWithChoices(FParent, QMessageBox::Question, caption, text,
                                   {{{"&Восстановить", "btnRestore", QMessageBox::AcceptRole},
                                     {"&Позже", "btnLater", QMessageBox::RejectRole},
                                     {"&Удалить", "btnDelete", QMessageBox::DestructiveRole}}},
                                   1, [&text](QMessageBox &box) { WidenToLongestLine(box, text); })];
}

} // namespace vrs
