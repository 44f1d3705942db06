#include "command.h"

#include "config/codec.h"
#include "config/config_file.h"

namespace vrs::ctl {

// The decoded text, byte for byte.  A file that does not decode to a JSON
// object is refused, as the program refuses to open it; --raw still shows
// what such a file decodes to, for looking into one that no longer opens.
int cmdDecode(const QStringList &args)
{
    bool raw = false;
    QString input;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--raw") && !raw)
            raw = true;
        else if (arg.startsWith(QLatin1String("--")) || !input.isNull())
            return kShowUsage;
        else
            input = arg;
    }
    if (input.isNull())
        return kShowUsage;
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

int cmdEncode(const QStringList &args)
{
    if (args.size() != 2)
        return kShowUsage;
    JsonValue root;
    if (!readJsonObject(args[0], &root))
        return kExitFailed;
    QString error;
    if (!WriteConfigFile(args[1], root, &error)) {
        fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
