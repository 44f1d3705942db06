/*
 * Opens one TMainProgFrm on the stack for each request and reads the outcome from it after exec
 * returns. Run passes the mode and document straight through. Backup and Restore open an untyped
 * read or write window, switched into backup or restore mode over a default store. Show applies
 * the settings' connect timing and wires an optional job recorder and the journal's messages to
 * the status line. It runs the caller's hook last, so the hook can replace services, then blocks
 * in exec.
 */
#include "programmer/gui/programmer_window_launcher.h"

#include "appsettings/settings.h"
#include "journal/journal.h"
#include "programmer/gui/main_prog_frm.h"
#include "programmer/job_recorder.h"
#include "programmer/programmer_controller.h"

#include <memory>

namespace vrs {

TProgrammerWindowLauncher::TProgrammerWindowLauncher(QWidget *owner, const TSettings *settings)
    : FOwner(owner), FSettings(settings)
{
}

std::optional<QByteArray> TProgrammerWindowLauncher::Run(TDeviceType type, TProgrammerMode mode,
                                                        const QByteArray &compactJson)
{
    TMainProgFrm window(type, mode, compactJson, nullptr, FOwner);
    Show(window);
    // Read mode, success and a non-empty text are all needed; only then is the device remembered
    // for LastReadDevice.
    if (mode != pmReadConfig || !window.JobSucceeded() || window.Result().isEmpty())
        return std::nullopt;
    FLastRead = window.JobDevice();
    return window.Result();
}

bool TProgrammerWindowLauncher::Backup()
{
    TMainProgFrm window(dtNone, pmReadConfig, QByteArray(), nullptr, FOwner);
    window.SetBackupMode(TBackupStore());
    Show(window);
    return window.JobSucceeded();
}

bool TProgrammerWindowLauncher::Restore()
{
    TMainProgFrm window(dtNone, pmWriteConfig, QByteArray(), nullptr, FOwner);
    window.SetRestoreMode(TBackupStore());
    Show(window);
    return window.JobSucceeded();
}

void TProgrammerWindowLauncher::Show(TMainProgFrm &window)
{
    TProgrammerController::TTiming timing = window.Controller().GetTiming();
    if (FSettings) {
        // A setting of zero or less still gives one attempt; for example, 0 becomes 1.
        timing.connectTries = qMax(1, int(FSettings->ComConnectTryCount()));
        timing.connectDelayMs = int(FSettings->ComIntervalDelay());
    }
    window.Controller().SetTiming(timing);
    // The recorder lives only for this showing and is destroyed when Show returns. The journal's
    // connections to the window end when the window is destroyed.
    std::unique_ptr<TJobRecorder> recorder;
    if (FJournal) {
        recorder = std::make_unique<TJobRecorder>(window.Controller(), *FJournal);
        QObject::connect(recorder.get(), &TJobRecorder::LastWork, &window, &TMainProgFrm::ShowStatus);
        for (auto signal : {&TJournal::Warning, &TJournal::ServerAway, &TJournal::ServerBack})
            QObject::connect(FJournal, signal, &window, &TMainProgFrm::ShowStatus);
    }
    if (FHook)
        FHook(window);
    window.exec();
}

} // namespace vrs
