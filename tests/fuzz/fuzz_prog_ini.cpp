// "bprog.ini" as anyone may have edited it: read back exactly, and the
// programmer's own keys read and written without disturbing other lines.
#include "programmer/prog_settings_ini.h"
#include "programmer/prog_settings_sections.h"
#include "fuzz_target.h"

VRS_FUZZ_TARGET(prog_ini)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    vrs::TIniDocument ini;
    ini.LoadFromText(text);
    FUZZ_CHECK(ini.ToText() == text);
    vrs::TMainFormSettings mainForm;
    vrs::TUSBSettings usb;
    mainForm.LoadFromIni(ini);
    usb.LoadFromIni(ini);
    mainForm.SaveToIni(ini);
    usb.SaveToIni(ini);
    // What was written reads back as values that write the same text: a
    // value changes at most once (line breaks inside it become blanks).
    vrs::TIniDocument again;
    again.LoadFromText(ini.ToText());
    FUZZ_CHECK(again.ToText() == ini.ToText());
    vrs::TMainFormSettings mainAgain;
    vrs::TUSBSettings usbAgain;
    mainAgain.LoadFromIni(again);
    usbAgain.LoadFromIni(again);
    mainAgain.SaveToIni(again);
    usbAgain.SaveToIni(again);
    FUZZ_CHECK(again.ToText() == ini.ToText());
    FUZZ_CHECK(usbAgain.VID() == usb.VID() && usbAgain.PID() == usb.PID());
    return 0;
}
