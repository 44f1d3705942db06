// A ".vr5" file's bytes: decoding, unscrambling and parsing.
#include "config/config_file.h"
#include "devices/device_types.h"
#include "fuzz_target.h"

VRS_FUZZ_TARGET(config_decode)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vrs::TJsonValue> root = vrs::DecodeConfigText(bytes);
    if (root) {
        vrs::RecognizeDeviceType(*root);
        // A decoded document encodes and decodes to a document again.
        FUZZ_CHECK(vrs::DecodeConfigText(vrs::EncodeConfigText(*root)).has_value());
    }
    return 0;
}
