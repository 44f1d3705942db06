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
QString &chosenSettingsFile()
{
    static QString file;
    return file;
}

} // namespace

void setSettingsFile(const QString &path)
{
    chosenSettingsFile() = path;
}

QString userSettingsFile()
{
    // Only read here: the folder is the configurator's to make.
    return AppSettingsFileName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/Veltrona Ltd/") + QString::fromLatin1(kProgramName));
}

TSettings readSettings()
{
    const QString &chosen = chosenSettingsFile();
    return TSettings(chosen.isEmpty() ? userSettingsFile() : chosen);
}

TSiteDefaults siteDefaults()
{
    try {
        return TSiteDefaults{readSettings().RegServers()};
    } catch (const ESettingsError &e) {
        // The program does the same with a settings file it cannot read.
        note(e.Message() + QStringLiteral(" Используются значения по умолчанию."));
        return TSiteDefaults();
    }
}

} // namespace vrs::ctl
