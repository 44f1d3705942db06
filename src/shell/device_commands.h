#pragma once

#include "config/device_type.h"
#include "config/json_value.h"
#include "ui/document_commands.h"

#include <optional>

class QWidget;

namespace vrs {

class ProgrammerLauncher;

// What the device commands pass to the programmer and what they make of its
// answer.  The errors they raise are ECommandError, for the command's guard.
class TDeviceCommands : public DocumentCommands {
public:
    TDeviceCommands(Prompt *prompt, ProgrammerLauncher *launcher)
        : FPrompt(prompt), FLauncher(launcher) {}

    void SetPrompt(Prompt *prompt) { FPrompt = prompt; }
    void SetLauncher(ProgrammerLauncher *launcher) { FLauncher = launcher; }
    Prompt &UserPrompt() const override { return *FPrompt; }
    ProgrammerLauncher &Launcher() const { return *FLauncher; }

    // Reads the configuration set of a device of the given type.  Nothing
    // when the programmer brought nothing back; an answer that is not a JSON
    // object raises an error.
    std::optional<TJsonValue> ReadConfiguration(TDeviceType type);
    // Writes a root object into a device of the given type.
    void WriteConfiguration(TDeviceType type, const TJsonValue &root);
    // Firmware update: no device type, no document.
    void UpdateFirmware();
    // Reads the device's settings of the window's type and shows them beside
    // the window's in the compare dialog; its "Записать" writes the window's
    // document.
    void CompareWith(TfmBaseMDI &window, QWidget *dialogParent);
    // The connected device's whole set into its backups folder, and one of
    // those backups back as its whole set.
    void Backup();
    void Restore();

    // The "Прочитать" and "Записать" buttons of a document window, with the
    // window's own device type.  A read replaces that window's content only.
    void ReadInto(TfmBaseMDI &window) override;
    void WriteFrom(TfmBaseMDI &window) override;

    // Before the window's document goes into a device: with errors the user
    // is asked, naming them (default no).  True when it may be written.
    bool ConfirmWrite(TfmBaseMDI &window);

private:
    Prompt *FPrompt;
    ProgrammerLauncher *FLauncher;
};

} // namespace vrs
