// The application settings XML as found on disk.
#include "appsettings/settings.h"
#include "appsettings/settings_error.h"
#include "fuzz_target.h"

VRS_FUZZ_TARGET(settings_xml)
{
    vrs::TSettings settings(QStringLiteral("fuzz.xml"), false);
    try {
        settings.LoadFromXml(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const vrs::ESettingsError &) {
        return 0;
    }
    // What was taken is written back and read as the same values.
    vrs::TSettings again(QStringLiteral("fuzz.xml"), false);
    again.LoadFromXml(settings.ToXml());
    FUZZ_CHECK(again.ComIntervalDelay() == settings.ComIntervalDelay());
    FUZZ_CHECK(again.ComConnectTryCount() == settings.ComConnectTryCount());
    return 0;
}
