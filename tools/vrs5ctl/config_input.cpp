/*
 * Reads a configuration given by path, or by "-" for standard input, and loads it as a device
 * type's document; it also holds the helpers that name device types on the command line.
 * ReadConfigInput accepts the encoded .vr5 form first and falls back to a JSON text whose top
 * level is an object. RebuildDocument recognizes the type from the root and loads it into a new
 * model, and the model's BuildJSON output is the rebuilt document; ReadDocument runs the two in
 * that order. Errors go out through Fail naming the file as shown to the user, and *type is
 * written only on success.
 */
#include "command.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_factory.h"
#include "devices/device_types.h"

#include <QDir>

namespace vrs::ctl {

namespace {

QString Shown(const QString &path)
{
    // "-" is shown through DisplayName; any other path keeps its text, only with the platform's
    // separators.
    return path == QLatin1String("-") ? DisplayName(path) : QDir::toNativeSeparators(path);
}

QString TypeName(const TDeviceDescriptor &type)
{
    // Command-line type names are the lowercased Id, and DeviceTypeFromName compares exactly, so a
    // name typed in upper case matches no type.
    return type.Id.toLower();
}

// The command-line names of the types that have documents, joined.
QString TypeNames(const QString &separator, const QString &last)
{
    return ListDocumentTypes(TypeName, separator, last);
}

} // namespace

// read and isConfigFile may be null; isConfigFile tells whether the input was the encoded form or
// plain JSON.
bool ReadConfigInput(const QString &path, TJsonValue *root, bool *isConfigFile, QByteArray *read)
{
    QByteArray bytes;
    if (!ReadInput(path, &bytes))
        return false;
    // Copied before any decoding, so the caller gets the raw bytes even when the input is then
    // refused.
    if (read)
        *read = bytes;
    // The encoded form is tried first, and plain JSON is parsed only when decoding fails.
    if (std::optional<TJsonValue> decoded = DecodeConfigText(bytes)) {
        *root = std::move(*decoded);
        if (isConfigFile)
            *isConfigFile = true;
        return true;
    }
    if (isConfigFile)
        *isConfigFile = false;
    std::optional<TJsonValue> parsed = Parse(bytes);
    if (!parsed) {
        Fail(QStringLiteral("Файл «%1» не является файлом конфигурации или текстом JSON").arg(Shown(path)));
        return false;
    }
    // A JSON array or scalar is refused here, so callers always get an object as root.
    if (!parsed->isObject()) {
        Fail(QStringLiteral("Файл «%1» не является файлом конфигурации: текст JSON не является объектом")
                 .arg(Shown(path)));
        return false;
    }
    *root = std::move(*parsed);
    return true;
}

bool RebuildDocument(const QString &path, const TJsonValue &root, TDeviceType start, TDeviceType *type,
                     TJsonValue *rebuilt)
{
    // start is passed on as the type to begin from; ReadDocument passes dtNone.
    const TDeviceType found = RecognizeDeviceType(root, start);
    if (found == dtNone) {
        Fail(QStringLiteral("Файл «%1» не является файлом конфигурации: в нём нет настроек %2.")
                 .arg(Shown(path), DocumentTypeTitles()));
        return false;
    }
    QString message;
    if (!LoadDocument(found, root, rebuilt, &message)) {
        Fail(QStringLiteral("Файл «%1» (%2): %3").arg(Shown(path), DeviceTypeTitle(found), message));
        return false;
    }
    *type = found;
    return true;
}

bool ReadDocument(const QString &path, TJsonValue *root, TDeviceType *type, TJsonValue *rebuilt, QByteArray *bytes)
{
    return ReadConfigInput(path, root, nullptr, bytes) && RebuildDocument(path, *root, dtNone, type, rebuilt);
}

bool LoadDocument(TDeviceType type, const TJsonValue &root, TJsonValue *rebuilt, QString *message)
{
    // A new model with the site defaults on each call, so no state carries over between loads.
    std::unique_ptr<TDeviceModel> model = CreateDeviceModel(type, SiteDefaults());
    if (!model) {
        *message = QStringLiteral("тип устройства не поддерживается");
        return false;
    }
    if (!model->LoadJSON(root, message)) {
        // Gives a fallback text for a refusal the model left without a message, so callers always
        // have something to print.
        if (message->isEmpty())
            *message = QStringLiteral("Некорректная конфигурация");
        return false;
    }
    *rebuilt = model->BuildJSON();
    return true;
}

TDeviceType DeviceTypeFromName(const QString &name)
{
    // Only types that have documents can be named; the others give dtNone like an unknown name.
    for (const TDeviceDescriptor &type : DeviceTypes())
        if (type.HasDocuments() && TypeName(type) == name)
            return type.Code;
    return dtNone;
}

QString WithTypeNames(const char *text)
{
    // Both markers are replaced in every text: "{types|}" by the names joined with "|", and
    // "{types or}" by the names joined with ", " and " or ".
    return QString::fromUtf8(text)
        .replace(QLatin1String("{types|}"), TypeNames(QStringLiteral("|"), QStringLiteral("|")))
        .replace(QLatin1String("{types or}"), TypeNames(QStringLiteral(", "), QStringLiteral(" or ")));
}

QString UnknownTypeText(const QString &name)
{
    // The message lists the valid names in the same form that WithTypeNames uses for "{types or}".
    return QStringLiteral("unknown type \"%1\": %2")
        .arg(name, TypeNames(QStringLiteral(", "), QStringLiteral(" or ")));
}

QString DeviceTypeTitle(TDeviceType type)
{
    const TDeviceDescriptor *found = FindDeviceType(type);
    // An unknown type gives an empty title.
    return found ? found->Title : QString();
}

} // namespace vrs::ctl
