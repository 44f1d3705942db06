#pragma once

#include <QStringList>

class QApplication;

namespace vrs {

class TfmMain;

// Gives the main window the document windows of every device type this
// build has.
void RegisterDocumentWindows(TfmMain &window);

// Opens the configuration files named on the command line (the desktop's
// "open with"), each as the open command would: one that does not open ends
// in its error box, and the others are still opened.
void OpenFiles(TfmMain &window, const QStringList &files);

// Creates the settings and the main window, and runs the event loop.
int RunConfigurator(QApplication &app);

} // namespace vrs
