#pragma once

#include "config/user_error.h"

#include <QString>

#include <functional>

namespace vrs {

class Prompt;

// A command that cannot go on.  The text is what the user sees.
class ECommandError : public EUserError {
public:
    using EUserError::EUserError;
};

// Caption of the program's message boxes (the application title): the
// error box that ends a failed command and the document error boxes.
QString ErrorCaption();

// Runs one user command.  Whatever it raises ends the command in a single
// error box with the message; nothing escapes into the event loop, where an
// exception would end the program.  Returns whether the command finished.
bool RunGuarded(Prompt &prompt, const std::function<void()> &command);

} // namespace vrs
