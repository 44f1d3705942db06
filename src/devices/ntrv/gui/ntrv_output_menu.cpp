/*
 * Builds the flat list from which the NTRV output menu is drawn: a "[Нет]" entry, a separator,
 * then one controller entry per controller, each holding its outputs. Output tags are numbered
 * from 1 across all controllers, so a tag identifies one output of the whole device. FindOutput
 * and WiringText read this list, so Rebuild must run again after the device changes.
 */
#include "devices/ntrv/gui/ntrv_output_menu.h"

namespace vrs {

namespace {

// Each controller's outputs are laid out eight to a column.
constexpr int kOutputsPerColumn = 8;

int PictureOf(TNtrvLamp lamp)
{
    switch (lamp) {
    case TNtrvLamp::Red: return TNtrvMenuItem::RedLamp;
    case TNtrvLamp::Yellow: return TNtrvMenuItem::YellowLamp;
    // Green leaves the switch for the return below, which also covers any value outside the listed
    // cases.
    case TNtrvLamp::Green: break;
    }
    return TNtrvMenuItem::GreenLamp;
}

} // namespace

QString TNtrvOutputMenu::NoneCaption()
{
    return QStringLiteral("[Нет]");
}

void TNtrvOutputMenu::Rebuild(const TNtrvDevice &device)
{
    FItems.clear();
    FControllerCount = device.ControllerCount();

    TNtrvMenuItem none;
    none.Kind = TNtrvMenuItem::ItemKind::None;
    none.Caption = NoneCaption();
    FItems.append(none);
    TNtrvMenuItem separator;
    separator.Kind = TNtrvMenuItem::ItemKind::Separator;
    separator.Caption = QStringLiteral("-");
    FItems.append(separator);

    int tag = 0;
    for (int k = 0; k < FControllerCount; ++k) {
        TNtrvMenuItem controller;
        controller.Kind = TNtrvMenuItem::ItemKind::Controller;
        controller.Caption = QStringLiteral("Контроллер №%1").arg(k + 1);
        controller.Tag = k + 1;
        const QStringList names = device.ChannelNames(k);
        for (int i = 0; i < names.size(); ++i) {
            TNtrvMenuItem output;
            output.Kind = TNtrvMenuItem::ItemKind::Output;
            output.Caption = names[i];
            // The counter continues across controllers: with 16 outputs each, the first output of
            // controller 2 gets tag 17.
            output.Tag = ++tag;
            output.Picture = PictureOf(TNtrvDevice::OutputLamp(i));
            // Outputs 0, 8, 16 and so on each start a new column.
            output.ColumnBreak = i % kOutputsPerColumn == 0;
            controller.Outputs.append(output);
        }
        FItems.append(controller);
    }
}

const TNtrvMenuItem *TNtrvOutputMenu::FindOutput(int tag, int *controller) const
{
    for (const TNtrvMenuItem &item : FItems) {
        if (item.Kind != TNtrvMenuItem::ItemKind::Controller)
            continue;
        for (const TNtrvMenuItem &output : item.Outputs)
            if (output.Tag == tag) {
                if (controller)
                    *controller = item.Tag;
                return &output;
            }
    }
    return nullptr;
}

QString TNtrvOutputMenu::WiringText(int c) const
{
    if (c == TNtrvDevice::kUnwired)
        return QString();
    int controller = 0;
    // Wiring values count outputs from 0 while tags start at 1, hence c + 1. With 16 outputs per
    // controller, c = 16 is tag 17 on controller 2.
    const TNtrvMenuItem *output = FindOutput(c + 1, &controller);
    if (!output)
        return QString();
    // With a single controller the number is left out; otherwise the text reads like "(2) name".
    if (FControllerCount < 2)
        return output->Caption;
    return QStringLiteral("(%1) %2").arg(controller).arg(output->Caption);
}

} // namespace vrs
