#pragma once

#include "programmer/prog_settings_base.h"

#include <cstdint>

namespace vrs {

// Section "MainForm": the programmer window's placement, which the program
// only carries over from run to run, and the two settings it uses.
class TMainFormSettings : public TSettingsBase {
public:
    void LoadFromIni(const TIniDocument &ini) override;
    void SaveToIni(TIniDocument &ini) const override;
    QString SectionName() const override { return QStringLiteral("MainForm"); }

    bool Maximized() const { return FMaximized; }
    int32_t Top() const { return FTop; }
    int32_t Height() const { return FHeight; }
    int32_t Left() const { return FLeft; }
    int32_t Width() const { return FWidth; }
    uint8_t ConnectType() const { return FConnectType; }
    // Whether WriteLog adds lines to the log.
    bool Log() const { return FLog; }
    void SetLog(bool value) { Assign(FLog, value); }
    bool AutoUpdateDevList() const { return FAutoUpdateDevList; }
    // Folder of the last firmware file, with a trailing separator.
    QString LastDir() const { return FLastDir; }
    void SetLastDir(const QString &value) { Assign(FLastDir, value); }
    // Whether the log shows the idle exchange of ready frames line by line.
    bool LogReadyFrames() const { return FLogReadyFrames; }
    void SetLogReadyFrames(bool value) { Assign(FLogReadyFrames, value); }

private:
    bool FMaximized = false;
    int32_t FTop = -1;
    int32_t FHeight = -1;
    int32_t FLeft = -1;
    int32_t FWidth = -1;
    uint8_t FConnectType = 0;
    bool FLog = true;
    bool FAutoUpdateDevList = true;
    QString FLastDir;
    bool FLogReadyFrames = false;
};

// Section "USB": carried over from run to run, not used by the program.
class TUSBSettings : public TSettingsBase {
public:
    void LoadFromIni(const TIniDocument &ini) override;
    void SaveToIni(TIniDocument &ini) const override;
    QString SectionName() const override { return QStringLiteral("USB"); }

    uint16_t Timeout() const { return FTimeout; }
    uint16_t VID() const { return FVid; }
    uint16_t PID() const { return FPid; }

private:
    uint16_t FTimeout = 5000;
    uint16_t FVid = 4098;
    uint16_t FPid = 26214;
};

} // namespace vrs
