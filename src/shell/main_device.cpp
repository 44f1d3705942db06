/*
 * Runs the main window's device commands, each through FCommands while a TActivationPause turns
 * activation tracking off. Reading from a device first makes the given type the current device
 * type, then loads what was read as a document.
 */
#include "shell/main_window.h"

#include "devices/device_types.h"
#include "shell/device_commands.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"

namespace vrs {

// While the programmer window is up, activation changes come from the modal
// window itself and must not retarget the current device type.
class TfmMain::TActivationPause {
public:
    // The previous flag is saved and restored by the destructor, so nested pauses and exceptions
    // leave it as it was.
    explicit TActivationPause(TfmMain &window) : FWindow(window), FWas(window.FTrackActivation)
    {
        FWindow.FTrackActivation = false;
    }
    ~TActivationPause() { FWindow.FTrackActivation = FWas; }

private:
    TfmMain &FWindow;
    bool FWas;
};

void TfmMain::ReadFromDevice(TDeviceType type)
{
    FDeviceType = type;
    {
        TActivationPause pause(*this);
        const std::optional<TJsonValue> root = FCommands->ReadConfiguration(FDeviceType);
        TfmBaseMDI *loaded = nullptr;
        // Unknown throws inside the pause scope; a kept or refused load, or an empty read, leaves
        // loaded null.
        if (root && LoadRoot(*root, FDeviceType, &loaded) == LoadResult::Unknown)
            throw ECommandError(
                QStringLiteral("В конфигурации, прочитанной из устройства, нет настроек этого "
                               "типа устройства."));
        if (loaded)
            loaded->SetDeviceOrigin(FCommands->Launcher().LastReadDevice());
    }
    UpdateCaption();
}

void TfmMain::WriteToDevice()
{
    const TDeviceDescriptor *type = FindDeviceType(FDeviceType);
    // Returns without a word when no documents are open, the current type is unknown or it has no
    // files.
    if (Documents().isEmpty() || !type || !type->HasFiles())
        return;
    TActivationPause pause(*this);
    TfmBaseMDI *doc = ActiveDocument();
    if (!doc || doc->DocumentType() != FDeviceType)
        return;
    FCommands->WriteFrom(*doc);
}

void TfmMain::UpdateFirmware()
{
    TActivationPause pause(*this);
    FCommands->UpdateFirmware();
}

void TfmMain::CompareWithDevice()
{
    TActivationPause pause(*this);
    if (TfmBaseMDI *doc = Documents().isEmpty() ? nullptr : ActiveDocument())
        FCommands->CompareWith(*doc, this);
}

void TfmMain::BackupDevice()
{
    TActivationPause pause(*this);
    FCommands->Backup();
}

void TfmMain::RestoreDevice()
{
    TActivationPause pause(*this);
    FCommands->Restore();
}

} // namespace vrs
