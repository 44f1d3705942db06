/*
 * Prints a JSON object file again in exactly one of two layouts, chosen by a switch, and ends the
 * text with a line break through WriteDocument.
 */
#include "command.h"
#include "command_line.h"

#include "config/json.h"

namespace vrs::ctl {

// The bytes the printer gives and one line break after them.
int CmdPrint(const TCommandArgs &args)
{
    const bool readable = args.isSet(QStringLiteral("readable"));
    // Equal flags mean both switches or neither were given; each case is a usage error, so exactly
    // one layout goes on.
    if (readable == args.isSet(QStringLiteral("compact")))
        return UsageError(QStringLiteral("print takes one layout, --readable or --compact"));
    if (args.Positional().size() != 1)
        return UsageError(QStringLiteral("print takes one IN"));
    TJsonValue root;
    if (!ReadJsonObject(args.Positional().first(), &root))
        return kExitFailed;
    // A file that cannot be read or holds no JSON object has already been reported by
    // ReadJsonObject and returned kExitFailed above.
    const QByteArray text = readable ? PrintReadable(root) : PrintCompact(root);
    return WriteDocument(text) ? kExitOk : kExitFailed;
}

} // namespace vrs::ctl
