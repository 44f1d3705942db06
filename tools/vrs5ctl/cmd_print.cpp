#include "command.h"
#include "command_line.h"

#include "config/json.h"

namespace vrs::ctl {

// The bytes the printer gives and one line break after them.
int cmdPrint(const CommandArgs &args)
{
    const bool readable = args.isSet(QStringLiteral("readable"));
    if (readable == args.isSet(QStringLiteral("compact")))
        return usageError(QStringLiteral("print takes one layout, --readable or --compact"));
    if (args.positional().size() != 1)
        return usageError(QStringLiteral("print takes one IN"));
    JsonValue root;
    if (!readJsonObject(args.positional().first(), &root))
        return kExitFailed;
    const QByteArray text = readable ? PrintReadable(root) : PrintCompact(root);
    return writeDocument(text) ? kExitOk : kExitFailed;
}

} // namespace vrs::ctl
