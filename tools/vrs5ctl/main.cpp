#include "command_line.h"
#include "ctl_journal.h"

#include "appsettings/app_folders.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A report is painted with the window system's fonts, but on no screen:
    // the offscreen platform lets it run without a display, over ssh and in
    // scripts.  Every other command stays a plain console program.
    std::unique_ptr<QCoreApplication> app;
    if (vrs::ctl::CommandPaints(arguments)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The same per-user folders as the configurator, so that the backups of
    // both are found in one place.
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrona Ltd"));
    QCoreApplication::setApplicationName(QString::fromLatin1(vrs::kProgramName));
    const int status = vrs::ctl::RunCommandLine(QCoreApplication::arguments().mid(1));
    vrs::ctl::CloseProcessJournal();
    return status;
}
