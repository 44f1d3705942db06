#include "shell/main_window.h"

#include "devices/device_types.h"
#include "shell/device_commands.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"

namespace vrs {

// While the programmer window is up, activation changes come from the modal
// window itself and must not retarget the current device type.
class TfmMain::ActivationPause {
public:
    explicit ActivationPause(TfmMain &window) : FWindow(window), FWas(window.FTrackActivation)
    {
        FWindow.FTrackActivation = false;
    }
    ~ActivationPause() { FWindow.FTrackActivation = FWas; }

private:
    TfmMain &FWindow;
    bool FWas;
};

void TfmMain::ReadFromDevice(DeviceType type)
{
    FDeviceType = type;
    {
        ActivationPause pause(*this);
        const std::optional<JsonValue> root = FCommands->ReadConfiguration(FDeviceType);
        TfmBaseMDI *loaded = nullptr;
        if (root && LoadRoot(*root, FDeviceType, &loaded) == LoadResult::Unknown)
            throw ECommandError(
                QStringLiteral("В конфигурации, прочитанной из устройства, нет настроек этого "
                               "типа устройства."));
        if (loaded)
            loaded->SetDeviceOrigin(FCommands->launcher().LastReadDevice());
    }
    UpdateCaption();
}

void TfmMain::WriteToDevice()
{
    const TDeviceDescriptor *type = FindDeviceType(FDeviceType);
    if (Documents().isEmpty() || !type || !type->HasFiles())
        return;
    ActivationPause pause(*this);
    TfmBaseMDI *doc = ActiveDocument();
    if (!doc || doc->DocumentType() != FDeviceType)
        return;
    FCommands->WriteFrom(*doc);
}

void TfmMain::UpdateFirmware()
{
    ActivationPause pause(*this);
    FCommands->UpdateFirmware();
}

void TfmMain::CompareWithDevice()
{
    ActivationPause pause(*this);
    if (TfmBaseMDI *doc = Documents().isEmpty() ? nullptr : ActiveDocument())
        FCommands->CompareWith(*doc, this);
}

void TfmMain::BackupDevice()
{
    ActivationPause pause(*this);
    FCommands->Backup();
}

void TfmMain::RestoreDevice()
{
    ActivationPause pause(*this);
    FCommands->Restore();
}

} // namespace vrs
