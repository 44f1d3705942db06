// The configurator's settings file as vrs5ctl reads it: the connection
// attempts of the device commands, and the site's defaults every document
// is made with, so that what the tool writes or predicts is what the
// program on this machine would.
#include "command.h"

#include "appsettings/app_folders.h"
#include "appsettings/settings.h"
#include "appsettings/settings_error.h"

#include <QStandardPaths>

namespace vrs::ctl {

namespace {

// Set once, from the command line, before any command runs.
QString &ChosenSettingsFile()
{
    static QString file;
    return file;
}

} // namespace

void SetSettingsFile(const QString &path)
{
    ChosenSettingsFile() = path;
}

QString UserSettingsFile()
{
    // Only read here: the folder is the configurator's to make.
    return AppSettingsFileName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/Veltrona Ltd/") + QString::fromLatin1(kProgramName));
}

TSettings ReadSettings()
{
    const QString &chosen = ChosenSettingsFile();
    return TSettings(chosen.isEmpty() ? UserSettingsFile() : chosen);
}

TSiteDefaults SiteDefaults()
{
    try {
        return TSiteDefaults{ReadSettings().RegServers()};
    } catch (const ESettingsError &e) {
        // The program does the same with a settings file it cannot read.
        Note(e.Message() + QStringLiteral(" Используются значения по умолчанию."));
        return TSiteDefaults();
    }
}

} // namespace vrs::ctl
