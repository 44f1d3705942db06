#include "ui/message_box_prompt.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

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

Prompt::SaveAnswer TMessageBoxPrompt::AskSave(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, FParent);
    QPushButton *save = box.addButton(QStringLiteral("&Сохранить"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("&Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("О&тмена"), QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("btnSave"));
    discard->setObjectName(QStringLiteral("btnDiscard"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    box.setDefaultButton(save);
    // Esc and the window's close box keep everything as it was.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

Prompt::RecoveryAnswer TMessageBoxPrompt::AskRecovery(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, FParent);
    QPushButton *restore = box.addButton(QStringLiteral("&Восстановить"), QMessageBox::AcceptRole);
    QPushButton *later = box.addButton(QStringLiteral("&Позже"), QMessageBox::RejectRole);
    QPushButton *remove = box.addButton(QStringLiteral("&Удалить"), QMessageBox::DestructiveRole);
    restore->setObjectName(QStringLiteral("btnRestore"));
    later->setObjectName(QStringLiteral("btnLater"));
    remove->setObjectName(QStringLiteral("btnDelete"));
    box.setDefaultButton(restore);
    // A message box wraps its text at half the screen; the list reads better
    // with one document a line, as far as the screen allows.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, box.fontMetrics().horizontalAdvance(line));
        const int room = box.screen()->availableGeometry().width() * 3 / 4;
        grid->addItem(new QSpacerItem(qMin(widest + 100, room), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // Esc and the close box decide nothing: the files wait for the next start.
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryAnswer::Restore;
    if (box.clickedButton() == remove)
        return RecoveryAnswer::Delete;
    return RecoveryAnswer::Later;
}

} // namespace vrs
