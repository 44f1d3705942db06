#include "command.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_factory.h"
#include "devices/device_types.h"

#include <QDir>

namespace vrs::ctl {

namespace {

QString shown(const QString &path)
{
    return path == QLatin1String("-") ? displayName(path) : QDir::toNativeSeparators(path);
}

QString typeName(const TDeviceDescriptor &type)
{
    return type.Id.toLower();
}

// The command-line names of the types that have documents, joined.
QString typeNames(const QString &separator, const QString &last)
{
    return ListDocumentTypes(typeName, separator, last);
}

} // namespace

bool readConfigInput(const QString &path, JsonValue *root, bool *isConfigFile, QByteArray *read)
{
    QByteArray bytes;
    if (!readInput(path, &bytes))
        return false;
    if (read)
        *read = bytes;
    if (std::optional<JsonValue> decoded = DecodeConfigText(bytes)) {
        *root = std::move(*decoded);
        if (isConfigFile)
            *isConfigFile = true;
        return true;
    }
    if (isConfigFile)
        *isConfigFile = false;
    std::optional<JsonValue> parsed = Parse(bytes);
    if (!parsed) {
        fail(QStringLiteral("Файл «%1» не является файлом конфигурации или текстом JSON").arg(shown(path)));
        return false;
    }
    if (!parsed->isObject()) {
        fail(QStringLiteral("Файл «%1» не является файлом конфигурации: текст JSON не является объектом")
                 .arg(shown(path)));
        return false;
    }
    *root = std::move(*parsed);
    return true;
}

bool rebuildDocument(const QString &path, const JsonValue &root, DeviceType start, DeviceType *type,
                     JsonValue *rebuilt)
{
    const DeviceType found = RecognizeDeviceType(root, start);
    if (found == dtNone) {
        fail(QStringLiteral("Файл «%1» не является файлом конфигурации: в нём нет настроек %2.")
                 .arg(shown(path), DocumentTypeTitles()));
        return false;
    }
    QString message;
    if (!loadDocument(found, root, rebuilt, &message)) {
        fail(QStringLiteral("Файл «%1» (%2): %3").arg(shown(path), deviceTypeTitle(found), message));
        return false;
    }
    *type = found;
    return true;
}

bool readDocument(const QString &path, JsonValue *root, DeviceType *type, JsonValue *rebuilt, QByteArray *bytes)
{
    return readConfigInput(path, root, nullptr, bytes) && rebuildDocument(path, *root, dtNone, type, rebuilt);
}

bool loadDocument(DeviceType type, const JsonValue &root, JsonValue *rebuilt, QString *message)
{
    std::unique_ptr<DeviceModel> model = CreateDeviceModel(type, siteDefaults());
    if (!model) {
        *message = QStringLiteral("тип устройства не поддерживается");
        return false;
    }
    if (!model->LoadJSON(root, message)) {
        if (message->isEmpty())
            *message = QStringLiteral("Некорректная конфигурация");
        return false;
    }
    *rebuilt = model->BuildJSON();
    return true;
}

DeviceType deviceTypeFromName(const QString &name)
{
    for (const TDeviceDescriptor &type : DeviceTypes())
        if (type.HasDocuments() && typeName(type) == name)
            return type.Code;
    return dtNone;
}

QString withTypeNames(const char *text)
{
    return QString::fromUtf8(text)
        .replace(QLatin1String("{types|}"), typeNames(QStringLiteral("|"), QStringLiteral("|")))
        .replace(QLatin1String("{types or}"), typeNames(QStringLiteral(", "), QStringLiteral(" or ")));
}

QString unknownTypeText(const QString &name)
{
    return QStringLiteral("unknown type \"%1\": %2")
        .arg(name, typeNames(QStringLiteral(", "), QStringLiteral(" or ")));
}

QString deviceTypeTitle(DeviceType type)
{
    const TDeviceDescriptor *found = FindDeviceType(type);
    return found ? found->Title : QString();
}

} // namespace vrs::ctl
