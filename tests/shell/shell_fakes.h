#pragma once

#include "support/scripted_prompt.h"
#include "shell/file_dialogs.h"
#include "ui/core/programmer_launcher.h"

#include <QList>
#include <QStringList>

// Stand-ins for the user and the programmer, so the main window's commands
// run without modal windows.

class ScriptedFileDialogs : public vrs::FileDialogs {
public:
    QString OpenConfigName(QWidget *) override { return openName; }
    QString SaveConfigName(QWidget *) override { return saveName; }

    QString openName;
    QString saveName;
};

struct LauncherCall {
    vrs::DeviceType type;
    vrs::ProgrammerMode mode;
    QByteArray json;
};

class RecordingLauncher : public vrs::ProgrammerLauncher {
public:
    std::optional<QByteArray> Run(vrs::DeviceType type, vrs::ProgrammerMode mode,
                                  const QByteArray &compactJson) override
    {
        calls.append({type, mode, compactJson});
        return answer;
    }
    bool Backup() override
    {
        ++backups;
        return true;
    }
    bool Restore() override
    {
        ++restores;
        return true;
    }
    int backups = 0;
    int restores = 0;

    std::optional<QByteArray> answer;
    QList<LauncherCall> calls;
};
