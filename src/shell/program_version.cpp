#include "shell/program_version.h"

#include "vrs_version.h"

namespace vrs {

QString ProgramVersion()
{
    return QString::fromLatin1(kProgramVersion);
}

QString ProgramDescription()
{
    return QStringLiteral("Конфигуратор устройств ВРС-5, ПЛМ-3, НТРВ-3, ЗМТ");
}

QString ProductName()
{
    return QStringLiteral("Конфигуратор ВРС-5");
}

QString LegalCopyright()
{
    return QStringLiteral("© Veltrona Ltd");
}

QString ProgramComments()
{
    return QString();
}

} // namespace vrs
