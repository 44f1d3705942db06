#include "ui/core/programmer_launcher.h"

#include "ui/core/prompt.h"

namespace vrs {

void UnavailableProgrammerLauncher::SayUnavailable()
{
    FPrompt().Show(Prompt::Kind::Information, QStringLiteral("Программатор"),
                 QStringLiteral("Программатор в этой сборке недоступен: обмен с устройством "
                                "не выполнялся."));
}

std::optional<QByteArray> UnavailableProgrammerLauncher::Run(DeviceType, ProgrammerMode,
                                                             const QByteArray &)
{
    SayUnavailable();
    return std::nullopt;
}

bool UnavailableProgrammerLauncher::Backup()
{
    SayUnavailable();
    return false;
}

bool UnavailableProgrammerLauncher::Restore()
{
    SayUnavailable();
    return false;
}

} // namespace vrs
