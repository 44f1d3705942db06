#pragma once

// Loading a device model from any JSON text.  What a model accepts it must
// write back in a form that it accepts again: a document that loads but
// cannot be saved and reopened would lose the user's work.  The check takes
// the text as it is, and the document as it loaded.
#include "check/check.h"
#include "config/json.h"
#include "devices/device_model.h"
#include "fuzz_target.h"

namespace vrs::fuzz {

template <typename Model, typename... Args>
int LoadModel(const uint8_t *data, size_t size, Args &&...args)
{
    const std::optional<TJsonValue> root = Parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!root)
        return 0;
    CheckDocument(*root);
    Model model(args...);
    QString message;
    if (!model.LoadJSON(*root, &message))
        return 0;
    CheckDocument(model.BuildJSON());
    const std::optional<TJsonValue> saved = Parse(PrintReadable(model.BuildJSON()));
    FUZZ_CHECK(saved.has_value());
    Model again(args...);
    const bool reloaded = again.LoadJSON(*saved, &message);
    if (!reloaded)
        std::fprintf(stderr, "reload refused: %s\n", message.toUtf8().constData());
    FUZZ_CHECK(reloaded);
    return 0;
}

} // namespace vrs::fuzz
