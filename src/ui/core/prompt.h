#pragma once

#include <QString>

namespace vrs {

// Every question or error box that a flow shows goes through one of these,
// so the window shows message boxes, the command-line tool asks on the
// terminal and tests answer from a script.
class Prompt {
public:
    enum class Kind { Information, Warning, Error, Question };

    virtual ~Prompt() = default;
    // A yes/no question; returns true for yes.
    virtual bool Ask(const QString &caption, const QString &text) = 0;
    // A message with one OK button.
    virtual void Show(Kind kind, const QString &caption, const QString &text) = 0;

    // Asked before unsaved work would be lost: "Сохранить", "Не сохранять"
    // or "Отмена".  A prompt that knows only yes and no saves on yes and
    // cancels on no, so that nothing is lost through it.
    enum class SaveAnswer { Save, Discard, Cancel };
    virtual SaveAnswer AskSave(const QString &caption, const QString &text)
    {
        return Ask(caption, text) ? SaveAnswer::Save : SaveAnswer::Cancel;
    }

    // Asked at start about work that a run ending without saving it left
    // behind: "Восстановить", "Позже" or "Удалить".  A prompt that knows
    // only yes and no restores on yes and leaves everything for the next
    // start on no, so that nothing is lost through it.
    enum class RecoveryAnswer { Restore, Later, Delete };
    virtual RecoveryAnswer AskRecovery(const QString &caption, const QString &text)
    {
        return Ask(caption, text) ? RecoveryAnswer::Restore : RecoveryAnswer::Later;
    }
};

} // namespace vrs
