#include "command.h"
#include "command_line.h"

#include "config/codec.h"
#include "config/config_file.h"

namespace vrs::ctl {

// The decoded text, byte for byte.  A file that does not decode to a JSON
// object is refused, as the program refuses to open it; --raw still shows
// what such a file decodes to, for looking into one that no longer opens.
int cmdDecode(const CommandArgs &args)
{
    if (args.positional().size() != 1)
        return usageError(QStringLiteral("decode takes one FILE"));
    const bool raw = args.isSet(QStringLiteral("raw"));
    const QString &input = args.positional().first();
    QByteArray bytes;
    if (!readInput(input, &bytes))
        return kExitFailed;
    const QByteArray text = DecodeConfig(bytes, kConfigKey);
    if (raw)
        return writeStdout(text) ? kExitOk : kExitFailed;
    if (!DecodeConfigText(bytes)) {
        fail(input, QStringLiteral("не является файлом конфигурации: расшифрованный текст не является "
                                   "объектом JSON (--raw покажет его)"));
        return kExitFailed;
    }
    return writeDocument(text) ? kExitOk : kExitFailed;
}

int cmdEncode(const CommandArgs &args)
{
    if (args.positional().size() != 2)
        return usageError(QStringLiteral("encode takes IN and OUT"));
    JsonValue root;
    if (!readJsonObject(args.positional()[0], &root))
        return kExitFailed;
    QString error;
    if (!WriteConfigFile(args.positional()[1], root, &error)) {
        fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
