#include "programmer/gui/programmer_window_launcher.h"

#include "appsettings/settings.h"
#include "journal/journal.h"
#include "programmer/gui/main_prog_frm.h"
#include "programmer/job_recorder.h"
#include "programmer/programmer_controller.h"

#include <memory>

namespace vrs {

ProgrammerWindowLauncher::ProgrammerWindowLauncher(QWidget *owner, const TSettings *settings)
    : m_owner(owner), m_settings(settings)
{
}

std::optional<QByteArray> ProgrammerWindowLauncher::Run(DeviceType type, ProgrammerMode mode,
                                                        const QByteArray &compactJson)
{
    TMainProgFrm window(type, mode, compactJson, nullptr, m_owner);
    Show(window);
    if (mode != pmReadConfig || !window.JobSucceeded() || window.Result().isEmpty())
        return std::nullopt;
    m_lastRead = window.JobDevice();
    return window.Result();
}

bool ProgrammerWindowLauncher::Backup()
{
    TMainProgFrm window(dtNone, pmReadConfig, QByteArray(), nullptr, m_owner);
    window.SetBackupMode(BackupStore());
    Show(window);
    return window.JobSucceeded();
}

bool ProgrammerWindowLauncher::Restore()
{
    TMainProgFrm window(dtNone, pmWriteConfig, QByteArray(), nullptr, m_owner);
    window.SetRestoreMode(BackupStore());
    Show(window);
    return window.JobSucceeded();
}

void ProgrammerWindowLauncher::Show(TMainProgFrm &window)
{
    ProgrammerController::Timing timing = window.Controller().GetTiming();
    if (m_settings) {
        timing.connectTries = qMax(1, int(m_settings->ComConnectTryCount()));
        timing.connectDelayMs = int(m_settings->ComIntervalDelay());
    }
    window.Controller().SetTiming(timing);
    std::unique_ptr<TJobRecorder> recorder;
    if (m_journal) {
        recorder = std::make_unique<TJobRecorder>(window.Controller(), *m_journal);
        QObject::connect(recorder.get(), &TJobRecorder::lastWork, &window, &TMainProgFrm::ShowStatus);
        for (auto signal : {&TJournal::warning, &TJournal::serverProblem, &TJournal::serverBack})
            QObject::connect(m_journal, signal, &window, &TMainProgFrm::ShowStatus);
    }
    if (m_hook)
        m_hook(window);
    window.exec();
}

} // namespace vrs
