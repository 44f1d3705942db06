// The lenient JSON reader on any text, and the printers on what it accepts.
#include "config/json.h"
#include "fuzz_target.h"

VRS_FUZZ_TARGET(json_parse)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vrs::TJsonValue> value = vrs::Parse(text);
    if (value) {
        // What the reader takes, the printers must be able to write, and
        // the readable layout must read back.
        const QByteArray readable = vrs::PrintReadable(*value);
        vrs::PrintCompact(*value);
        FUZZ_CHECK(vrs::Parse(readable).has_value());
    }
    return 0;
}
