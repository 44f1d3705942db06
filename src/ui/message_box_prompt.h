#pragma once

#include "ui/core/prompt.h"

#include <QPointer>
#include <QWidget>

namespace vrs {

// The questions and messages of the windows, as modal message boxes over the
// given window.
class TMessageBoxPrompt : public Prompt {
public:
    explicit TMessageBoxPrompt(QWidget *parent = nullptr) : FParent(parent) {}

    bool Ask(const QString &caption, const QString &text) override;
    void Show(Kind kind, const QString &caption, const QString &text) override;
    SaveAnswer AskSave(const QString &caption, const QString &text) override;
    RecoveryAnswer AskRecovery(const QString &caption, const QString &text) override;

private:
    QPointer<QWidget> FParent;
};

} // namespace vrs
