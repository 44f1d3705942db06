/*
 * Implements the launcher that stands in when no programmer exists. Run, Backup and Restore each
 * show one information box, through the prompt fetched at that moment, and then report that
 * nothing came back or was done.
 */
#include "ui/core/programmer_launcher.h"

#include "ui/core/prompt.h"

namespace vrs {

void TUnavailableProgrammerLauncher::SayUnavailable()
{
    FPrompt().Show(Prompt::Kind::Information, QStringLiteral("Программатор"),
                 QStringLiteral("Программатор в этой сборке недоступен: обмен с устройством "
                                "не выполнялся."));
}

std::optional<QByteArray> TUnavailableProgrammerLauncher::Run(TDeviceType, TProgrammerMode,
                                                             const QByteArray &)
{
    SayUnavailable();
    return std::nullopt;
}

bool TUnavailableProgrammerLauncher::Backup()
{
    SayUnavailable();
    return false;
}

bool TUnavailableProgrammerLauncher::Restore()
{
    SayUnavailable();
    return false;
}

} // namespace vrs
