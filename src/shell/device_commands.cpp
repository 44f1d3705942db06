#include "shell/device_commands.h"

#include "check/check.h"
#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_types.h"
#include "shell/compare_dialog.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"
#include "ui/core/programmer_launcher.h"
#include "ui/core/prompt.h"

namespace vrs {

std::optional<JsonValue> DeviceCommands::ReadConfiguration(DeviceType type)
{
    const std::optional<QByteArray> answer = FLauncher->Run(type, pmReadConfig, QByteArray());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    std::optional<JsonValue> root = Parse(*answer);
    // A configuration that came back damaged must not pass for "nothing to
    // load": the user would think the read had worked.
    if (!root || !root->isObject())
        throw ECommandError(QStringLiteral(
            "Конфигурация, прочитанная из устройства, повреждена: она не является объектом JSON."));
    return root;
}

void DeviceCommands::WriteConfiguration(DeviceType type, const JsonValue &root)
{
    FLauncher->Run(type, pmWriteConfig, PrintCompact(root));
}

void DeviceCommands::UpdateFirmware()
{
    FLauncher->Run(dtNone, pmFirmware, QByteArray());
}

void DeviceCommands::CompareWith(TfmBaseMDI &window, QWidget *dialogParent)
{
    const DeviceType type = window.DocumentType();
    const std::optional<JsonValue> root = window.BuildJSON();
    if (!root)
        throw ECommandError(QStringLiteral("Этот документ нельзя сравнить с устройством."));
    const std::optional<JsonValue> set = ReadConfiguration(type);
    if (!set)
        return;
    // Only the member of the document's type counts; the device's other
    // members are not the document's business.
    const QString key = RootKeyOf(type);
    JsonValue device = JsonValue::object();
    if (const JsonValue *member = set->find(key))
        device.add(key, *member);
    TfmCompare dialog(device, *root, dialogParent);
    dialog.exec();
    if (dialog.WriteRequested() && ConfirmWrite(window))
        WriteConfiguration(type, *root);
}

void DeviceCommands::Backup()
{
    FLauncher->Backup();
}

void DeviceCommands::Restore()
{
    FLauncher->Restore();
}

void DeviceCommands::ReadInto(TfmBaseMDI &window)
{
    const std::optional<JsonValue> root = ReadConfiguration(window.DocumentType());
    if (!root)
        return;
    QString message;
    if (!window.LoadJSON(*root, &message)) {
        FPrompt->Show(Prompt::Kind::Error, ErrorCaption(), message);
        return;
    }
    // The window now shows the device's configuration, not its file's.
    window.SetFileName(QString());
    window.SetDeviceOrigin(FLauncher->LastReadDevice());
}

void DeviceCommands::WriteFrom(TfmBaseMDI &window)
{
    const std::optional<JsonValue> root = window.BuildJSON();
    if (!root)
        throw ECommandError(QStringLiteral("Этот документ нельзя записать в устройство."));
    if (ConfirmWrite(window))
        WriteConfiguration(window.DocumentType(), *root);
}

bool DeviceCommands::ConfirmWrite(TfmBaseMDI &window)
{
    const std::optional<JsonValue> content = window.CheckedContent();
    const TFindings findings = content ? CheckDocument(*content) : TFindings();
    return ErrorCount(findings) == 0 || FPrompt->Ask(WriteQuestionCaption(), WriteQuestionText(findings));
}

} // namespace vrs
