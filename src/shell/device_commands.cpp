/*
 * Carries the device commands between a document window, the programmer launcher and the user. A
 * read runs the launcher with an empty payload, parses its answer and insists on a JSON object. A
 * write sends the root as compact JSON. Compare and write both start from the window's BuildJSON,
 * and both end in ConfirmWrite, which checks the window's content and asks the user only when the
 * checks report errors. Reading into a window loads the object, then clears the file name and
 * records the device it came from.
 */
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

std::optional<TJsonValue> TDeviceCommands::ReadConfiguration(TDeviceType type)
{
    // A missing or empty answer is the quiet "nothing read" case: callers return without any
    // message.
    const std::optional<QByteArray> answer = FLauncher->Run(type, pmReadConfig, QByteArray());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    std::optional<TJsonValue> root = Parse(*answer);
    // A configuration that came back damaged must not pass for "nothing to
    // load": the user would think the read had worked.
    if (!root || !root->isObject())
        throw ECommandError(QStringLiteral(
            "Конфигурация, прочитанная из устройства, повреждена: она не является объектом JSON."));
    return root;
}

void TDeviceCommands::WriteConfiguration(TDeviceType type, const TJsonValue &root)
{
    // The launcher's answer to a write is not looked at here.
    FLauncher->Run(type, pmWriteConfig, PrintCompact(root));
}

void TDeviceCommands::UpdateFirmware()
{
    // Firmware has no device type and no payload, so dtNone and an empty array go to the launcher.
    FLauncher->Run(dtNone, pmFirmware, QByteArray());
}

void TDeviceCommands::CompareWith(TfmBaseMDI &window, QWidget *dialogParent)
{
    const TDeviceType type = window.DocumentType();
    const std::optional<TJsonValue> root = window.BuildJSON();
    if (!root)
        throw ECommandError(QStringLiteral("Этот документ нельзя сравнить с устройством."));
    // The document is built before the device is read, so a document that cannot be built fails
    // before the programmer runs.
    const std::optional<TJsonValue> set = ReadConfiguration(type);
    if (!set)
        return;
    // Only the member of the document's type counts; the device's other
    // members are not the document's business.
    const QString key = RootKeyOf(type);
    // When the device's set lacks the key, device stays an empty object and the dialog gets a root
    // without the member.
    TJsonValue device = TJsonValue::object();
    if (const TJsonValue *member = set->find(key))
        device.add(key, *member);
    TfmCompare dialog(device, *root, dialogParent);
    dialog.exec();
    // Short-circuit: the checks and any question run only when "Записать" closed the dialog. The
    // root written is the one that was compared, not a rebuilt one.
    if (dialog.WriteRequested() && ConfirmWrite(window))
        WriteConfiguration(type, *root);
}

void TDeviceCommands::Backup()
{
    FLauncher->Backup();
}

void TDeviceCommands::Restore()
{
    FLauncher->Restore();
}

void TDeviceCommands::ReadInto(TfmBaseMDI &window)
{
    const std::optional<TJsonValue> root = ReadConfiguration(window.DocumentType());
    if (!root)
        return;
    QString message;
    // A failed load is reported, not thrown; the message comes from LoadJSON, and the file name
    // and origin stay as they were.
    if (!window.LoadJSON(*root, &message)) {
        FPrompt->Show(Prompt::Kind::Error, ErrorCaption(), message);
        return;
    }
    // The window now shows the device's configuration, not its file's.
    window.SetFileName(QString());
    window.SetDeviceOrigin(FLauncher->LastReadDevice());
}

void TDeviceCommands::WriteFrom(TfmBaseMDI &window)
{
    const std::optional<TJsonValue> root = window.BuildJSON();
    if (!root)
        throw ECommandError(QStringLiteral("Этот документ нельзя записать в устройство."));
    if (ConfirmWrite(window))
        WriteConfiguration(window.DocumentType(), *root);
}

bool TDeviceCommands::ConfirmWrite(TfmBaseMDI &window)
{
    const std::optional<TJsonValue> content = window.CheckedContent();
    const TFindings findings = content ? CheckDocument(*content) : TFindings();
    // No checked content means no findings, and so no question. Example: 0 errors returns true
    // without asking; 2 errors shows the question built from those findings and returns the user's
    // answer.
    return ErrorCount(findings) == 0 || FPrompt->Ask(WriteQuestionCaption(), WriteQuestionText(findings));
}

} // namespace vrs
