#pragma once

#include "config/user_error.h"

namespace vrs {

// Failure of the serial port itself (opening, line settings).  The message
// is shown to the user as it is.
class ECommsError : public EUserError {
public:
    using EUserError::EUserError;
};

} // namespace vrs
