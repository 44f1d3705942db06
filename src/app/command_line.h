#pragma once

#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace vrs {

// The options and arguments vrs5-configurator takes.
void DeclareCommandLine(QCommandLineParser &parser);

// Answers --help, --version and a wrong command line in the terminal.
// Returns the exit code when it did, nothing when the program should start.
// arguments[0] is the program.  Called before the QApplication exists, so
// that help and version need no display (help2man runs the program at build
// time); Qt's own options ("-platform offscreen", "-style fusion") are then
// still in the list, so a command line that may hold one is judged only by
// the second call, with the arguments QApplication left.
std::optional<int> AnswerCommandLine(const QStringList &arguments, bool beforeQt);

} // namespace vrs
