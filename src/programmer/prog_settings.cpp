/*
 * Loads the programmer's settings from an ini file when built and saves them when destroyed, with
 * TMainFormSettings and TUSBSettings each handling its own section. The first object built is what
 * Instance returns until that object is destroyed. Both sections report their changes through this
 * object's NotifyChange, so IsChanged and the change handler cover a change in either section.
 */
#include "programmer/prog_settings.h"

#include "programmer/prog_settings_ini.h"
#include "programmer/prog_settings_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace vrs {

namespace {
TProgSettings *g_instance = nullptr;
}

TProgSettings::TProgSettings()
    : FFileName(LocateProgSettingsFile(GetAppDataFolder(), GetExeFolder()))
{
    Init();
}

TProgSettings::TProgSettings(const QString &fileName) : FFileName(fileName)
{
    Init();
}

void TProgSettings::Init()
{
    // Later objects do not replace the first as the instance.
    if (!g_instance)
        g_instance = this;
    FMainForm.SetOnChange([this](TSettingsBase *) { NotifyChange(); });
    FUsb.SetOnChange([this](TSettingsBase *) { NotifyChange(); });

    TIniDocument ini;
    QString error;
    if (!ini.Load(FFileName, &error))
        qWarning("Cannot read %s: %s", qPrintable(FFileName), qPrintable(error));
    LoadFromIni(ini);
}

TProgSettings::~TProgSettings()
{
    QString error;
    if (!Save(&error))
        qWarning("Cannot save %s: %s", qPrintable(FFileName), qPrintable(error));
    if (g_instance == this)
        g_instance = nullptr;
}

TProgSettings *TProgSettings::Instance()
{
    return g_instance;
}

void TProgSettings::LoadFromIni(const TIniDocument &ini)
{
    FMainForm.LoadFromIni(ini);
    FUsb.LoadFromIni(ini);
    // The flags are cleared after loading, so loading does not count as a change.
    FMainForm.ClearChanged();
    FUsb.ClearChanged();
    ClearChanged();
}

void TProgSettings::SaveToIni(TIniDocument &ini) const
{
    FMainForm.SaveToIni(ini);
    FUsb.SaveToIni(ini);
}

bool TProgSettings::Save(QString *error)
{
    TIniDocument ini;
    // Reads the file again before writing so that others' keys survive; a read failure stops the
    // save.
    if (!ini.Load(FFileName, error))
        return false;
    SaveToIni(ini);
    const QString folder = QFileInfo(FFileName).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    if (!ini.Save(FFileName, error))
        return false;
    // The change flags are cleared only after a successful write.
    FMainForm.ClearChanged();
    FUsb.ClearChanged();
    ClearChanged();
    return true;
}

} // namespace vrs
