#include "ui/core/command_guard.h"

#include "ui/core/prompt.h"

#include <new>

namespace vrs {

QString ErrorCaption()
{
    // The program's own message boxes carry the application title (the
    // same text as the main window's TfmMain::AppTitle).
    return QStringLiteral("Конфигуратор ВРС - 5");
}

bool RunGuarded(Prompt &prompt, const std::function<void()> &command)
{
    QString message;
    try {
        command();
        return true;
    } catch (const EUserError &e) {
        message = e.Message();
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Недостаточно памяти для выполнения команды");
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Непредвиденная ошибка при выполнении команды");
    }
    prompt.Show(Prompt::Kind::Error, ErrorCaption(), message);
    return false;
}

} // namespace vrs
