#pragma once

#include "site/reg_server.h"

namespace vrs {

// What one site gives every new document (kept in the application
// settings): the registration servers a PLM configuration starts with,
// restores with "Default" and keeps when a loaded file has none.
struct TSiteDefaults {
    TRegServerList RegServers = BuiltInRegServers();
};

} // namespace vrs
