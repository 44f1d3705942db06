#pragma once

#include "ui/core/programmer_launcher.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vrs {

class TJournal;
class TMainProgFrm;
class TSettings;

// Runs each device command's job in a programmer window of its own, shown
// modally over the owner.  The connect attempts follow the application
// settings as they are at the start of each job.
class TProgrammerWindowLauncher : public ProgrammerLauncher {
public:
    // owner: the main window; settings: the application settings (none: one
    // connect attempt, no pause).
    explicit TProgrammerWindowLauncher(QWidget *owner = nullptr, const TSettings *settings = nullptr);

    // A read gives the configuration set the device holds, once it has been
    // read and checked; nothing otherwise.  Other modes give nothing.
    std::optional<QByteArray> Run(TDeviceType type, TProgrammerMode mode,
                                  const QByteArray &compactJson) override;
    // A read window in backup mode, and a write window in restore mode, over
    // the default backups folder.
    bool Backup() override;
    bool Restore() override;
    std::optional<TDeviceOrigin> LastReadDevice() const override { return FLastRead; }

    // Called with every new window just before it is shown; lets a caller
    // put in its own prompt and file dialogs.
    using WindowHook = std::function<void(TMainProgFrm &)>;
    void SetWindowHook(WindowHook hook) { FHook = std::move(hook); }

    // Every job of every window gets a record here, and what the journal
    // has to say shows in the window's status line.  None: no records.
    void SetJournal(TJournal *journal) { FJournal = journal; }

private:
    // Connection settings and the caller's hook, then the modal showing.
    void Show(TMainProgFrm &window);

    QPointer<QWidget> FOwner;
    const TSettings *FSettings;
    WindowHook FHook;
    std::optional<TDeviceOrigin> FLastRead;
    TJournal *FJournal = nullptr;
};

} // namespace vrs
