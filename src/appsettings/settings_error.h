#pragma once

#include "config/user_error.h"

namespace vrs {

// Raised for settings that cannot be read or written.  The text is the one
// the user sees in the error box.
class ESettingsError : public EUserError {
public:
    using EUserError::EUserError;
};

} // namespace vrs
