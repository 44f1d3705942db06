#pragma once

class QCoreApplication;

namespace vrs {

// Puts Qt's own Russian texts (file dialogs, standard buttons, edit menus)
// in place, from the translations installed with Qt.  False when they are
// not installed: Qt's dialogs then speak English.
bool InstallQtTranslations(QCoreApplication &app);

} // namespace vrs
