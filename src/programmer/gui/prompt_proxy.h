#pragma once

#include "ui/core/prompt.h"

namespace vrs {

// Hands questions on to a prompt that may be replaced while the asker keeps
// its pointer to this one.  With no prompt set, questions are answered no.
class TPromptProxy : public Prompt {
public:
    void SetTarget(Prompt *target) { FTarget = target; }
    Prompt *Target() const { return FTarget; }

    bool Ask(const QString &caption, const QString &text) override
    {
        return FTarget && FTarget->Ask(caption, text);
    }
    void Show(Kind kind, const QString &caption, const QString &text) override
    {
        if (FTarget)
            FTarget->Show(kind, caption, text);
    }

private:
    Prompt *FTarget = nullptr;
};

} // namespace vrs
