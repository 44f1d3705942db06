/*
 * Maps the MainForm and USB sections of a TIniDocument onto the fields of two settings classes.
 * LoadFromIni gives each field its default when its key is missing, unparsable or out of the
 * field's range. SaveToIni writes the fields back through SetValue, which keeps existing keys in
 * place and adds missing ones after the section's last key.
 */
#include "programmer/prog_settings_sections.h"

#include "programmer/prog_settings_ini.h"

#include <limits>

namespace vrs {

namespace {

// A number outside the field's range is as unreadable as no number.
template <typename T>
T ReadRanged(const TIniDocument &ini, const QString &section, const char *key, T def)
{
    // def doubles as the fallback for missing or unparsable text. The range test then catches
    // numbers the type cannot hold: 300 for uint8_t or -1 for uint16_t gives def.
    const qint64 value = ini.ReadInteger(section, QLatin1String(key), def);
    if (value < qint64(std::numeric_limits<T>::min()) || value > qint64(std::numeric_limits<T>::max()))
        return def;
    return T(value);
}

} // namespace

void TMainFormSettings::LoadFromIni(const TIniDocument &ini)
{
    const QString s = SectionName();
    FMaximized = ini.ReadBool(s, QStringLiteral("Maximized"), false);
    // The read order differs from the order SaveToIni writes in; that does no harm, since lookups
    // are by name.
    FTop = ReadRanged<int32_t>(ini, s, "Top", -1);
    FHeight = ReadRanged<int32_t>(ini, s, "Height", -1);
    FLeft = ReadRanged<int32_t>(ini, s, "Left", -1);
    FWidth = ReadRanged<int32_t>(ini, s, "Width", -1);
    FConnectType = ReadRanged<uint8_t>(ini, s, "ConnectType", 0);
    FLog = ini.ReadBool(s, QStringLiteral("Log"), true);
    FAutoUpdateDevList = ini.ReadBool(s, QStringLiteral("AutoUpdateDevList"), true);
    FLastDir = ini.ReadString(s, QStringLiteral("LastDir"), QString());
    FLogReadyFrames = ini.ReadBool(s, QStringLiteral("LogReadyFrames"), false);
}

void TMainFormSettings::SaveToIni(TIniDocument &ini) const
{
    const QString s = SectionName();
    // In a section that does not exist yet, keys are appended in this order; existing keys keep
    // their places.
    ini.WriteInteger(s, QStringLiteral("Left"), FLeft);
    ini.WriteInteger(s, QStringLiteral("Top"), FTop);
    ini.WriteInteger(s, QStringLiteral("Width"), FWidth);
    ini.WriteInteger(s, QStringLiteral("Height"), FHeight);
    ini.WriteBool(s, QStringLiteral("Maximized"), FMaximized);
    ini.WriteInteger(s, QStringLiteral("ConnectType"), FConnectType);
    ini.WriteBool(s, QStringLiteral("Log"), FLog);
    ini.WriteBool(s, QStringLiteral("AutoUpdateDevList"), FAutoUpdateDevList);
    // Written as text; SetValue turns any line breaks in the folder name into spaces.
    ini.SetValue(s, QStringLiteral("LastDir"), FLastDir);
    // Written only once it has been switched on, so that a file of a user
    // who never touched it keeps its twelve keys.
    if (FLogReadyFrames || ini.Value(s, QStringLiteral("LogReadyFrames")))
        ini.WriteBool(s, QStringLiteral("LogReadyFrames"), FLogReadyFrames);
}

void TUSBSettings::LoadFromIni(const TIniDocument &ini)
{
    const QString s = SectionName();
    // Negative values, or values above the uint16_t range, fall back to these defaults.
    FTimeout = ReadRanged<uint16_t>(ini, s, "Timeout", 5000);
    FVid = ReadRanged<uint16_t>(ini, s, "VID", 4098);
    FPid = ReadRanged<uint16_t>(ini, s, "PID", 26214);
}

void TUSBSettings::SaveToIni(TIniDocument &ini) const
{
    const QString s = SectionName();
    // Written back in decimal even if the file held hexadecimal, since WriteInteger uses
    // QString::number.
    ini.WriteInteger(s, QStringLiteral("Timeout"), FTimeout);
    ini.WriteInteger(s, QStringLiteral("VID"), FVid);
    ini.WriteInteger(s, QStringLiteral("PID"), FPid);
}

} // namespace vrs
