/*
 * Answers help, version and usage errors from the raw arguments before QApplication exists. It
 * checks again on the arguments QApplication left, and otherwise runs the configurator and returns
 * its exit code.
 */
#include "app/command_line.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Help and version come before QApplication, which needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> answered = vrs::AnswerCommandLine(arguments, true))
        return *answered;
    QApplication app(argc, argv);
    if (const std::optional<int> answered = vrs::AnswerCommandLine(QApplication::arguments(), false))
        return *answered;
    return vrs::RunConfigurator(app);
}
