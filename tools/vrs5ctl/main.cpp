#include "command_line.h"
#include "ctl_journal.h"

#include "appsettings/app_folders.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same per-user folders as the configurator, so that the backups of
    // both are found in one place.
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrona Ltd"));
    QCoreApplication::setApplicationName(QString::fromLatin1(vrs::kProgramName));
    const int status = vrs::ctl::runCommandLine(QCoreApplication::arguments().mid(1));
    vrs::ctl::closeProcessJournal();
    return status;
}
