/*
 * Scriptable fakes for the main window's file dialogs and programmer launcher. Each dialog call
 * returns the name a test set beforehand, and the report and CSV calls also keep the name the
 * window suggested, so a test can check it. RecordingLauncher appends every Run to calls and
 * returns answer, while Backup and Restore only count and succeed. LastReadDevice gives origin
 * only while answer is set, so a test sets both before triggering a read.
 */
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
    QString SaveReportName(QWidget *, const QString &suggested) override
    {
        offeredReportName = suggested;
        return reportName;
    }
    QString SaveCsvName(QWidget *, const QString &suggested) override
    {
        offeredCsvName = suggested;
        return csvName;
    }

    QString openName;
    QString saveName;
    QString reportName;
    QString offeredReportName;
    QString csvName;
    QString offeredCsvName;
};

// One Run call as the launcher received it, kept in calls in the order of the calls.
struct LauncherCall {
    vrs::TDeviceType type;
    vrs::TProgrammerMode mode;
    QByteArray json;
};

class RecordingLauncher : public vrs::ProgrammerLauncher {
public:
    std::optional<QByteArray> Run(vrs::TDeviceType type, vrs::TProgrammerMode mode,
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
    std::optional<vrs::TDeviceOrigin> LastReadDevice() const override { return answer ? origin : std::nullopt; }
    int backups = 0;
    int restores = 0;

    // Returned by every Run; left empty, a run yields no data.
    std::optional<QByteArray> answer;
    // The device a read's answer comes from.
    std::optional<vrs::TDeviceOrigin> origin;
    QList<LauncherCall> calls;
};
