#include "command.h"
#include "command_line.h"

#include "config/codec.h"
#include "config/config_file.h"

namespace vrs::ctl {

// The decoded text, byte for byte.  A file that does not decode to a JSON
// object is refused, as the program refuses to open it; --raw still shows
// what such a file decodes to, for looking into one that no longer opens.
int CmdDecode(const TCommandArgs &args)
{
    if (args.Positional().size() != 1)
        return UsageError(QStringLiteral("decode takes one FILE"));
    const bool raw = args.isSet(QStringLiteral("raw"));
    const QString &input = args.Positional().first();
    QByteArray bytes;
    if (!ReadInput(input, &bytes))
        return kExitFailed;
    const QByteArray text = DecodeConfig(bytes, kConfigKey);
    if (raw)
        return WriteStdout(text) ? kExitOk : kExitFailed;
    if (!DecodeConfigText(bytes)) {
        Fail(input, QStringLiteral("не является файлом конфигурации: расшифрованный текст не является "
                                   "объектом JSON (--raw покажет его)"));
        return kExitFailed;
    }
    return WriteDocument(text) ? kExitOk : kExitFailed;
}

int CmdEncode(const TCommandArgs &args)
{
    if (args.Positional().size() != 2)
        return UsageError(QStringLiteral("encode takes IN and OUT"));
    TJsonValue root;
    if (!ReadJsonObject(args.Positional()[0], &root))
        return kExitFailed;
    QString error;
    if (!WriteConfigFile(args.Positional()[1], root, &error)) {
        Fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
