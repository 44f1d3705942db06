#pragma once

#include "ui/core/prompt.h"

#include <QList>
#include <QStringList>

// What a prompt was told to show.
struct ShownMessage {
    vrs::Prompt::Kind kind;
    QString caption;
    QString text;
};

// Stands in for the user: answers questions from a script and keeps what
// was asked and shown.  A question with no scripted answer left gets
// `answer` (no, unless a test says otherwise).
class ScriptedPrompt : public vrs::Prompt {
public:
    QList<bool> answers;
    bool answer = false;
    QStringList questions;
    QList<ShownMessage> shown;
    // The texts of `shown`, in order.
    QStringList messages;
    // The answers to "Сохранить" / "Не сохранять" / "Отмена", in turn; when
    // none is left, saveAnswer: "Не сохранять" unless a test says otherwise,
    // so a test about something else goes on as if nothing had been asked.
    QList<SaveAnswer> saveAnswers;
    SaveAnswer saveAnswer = SaveAnswer::Discard;
    QStringList saveQuestions;
    // The answers to "Восстановить" / "Позже" / "Удалить", in turn; when none
    // is left, recoveryAnswer ("Позже": nothing is touched).
    QList<RecoveryAnswer> recoveryAnswers;
    RecoveryAnswer recoveryAnswer = RecoveryAnswer::Later;
    QStringList recoveryQuestions;

    bool Ask(const QString &, const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    void Show(Kind kind, const QString &caption, const QString &text) override
    {
        shown.append({kind, caption, text});
        messages << text;
    }
    SaveAnswer AskSave(const QString &, const QString &text) override
    {
        saveQuestions << text;
        return saveAnswers.isEmpty() ? saveAnswer : saveAnswers.takeFirst();
    }
    RecoveryAnswer AskRecovery(const QString &, const QString &text) override
    {
        recoveryQuestions << text;
        return recoveryAnswers.isEmpty() ? recoveryAnswer : recoveryAnswers.takeFirst();
    }
};
