#include "devices/ntrv/gui/ntrv_output_menu.h"

namespace vrs {

namespace {

// Each controller's outputs are laid out eight to a column.
constexpr int kOutputsPerColumn = 8;

int PictureOf(NtrvLamp lamp)
{
    switch (lamp) {
    case NtrvLamp::Red: return NtrvMenuItem::RedLamp;
    case NtrvLamp::Yellow: return NtrvMenuItem::YellowLamp;
    case NtrvLamp::Green: break;
    }
    return NtrvMenuItem::GreenLamp;
}

} // namespace

QString NtrvOutputMenu::NoneCaption()
{
    return QStringLiteral("[Нет]");
}

void NtrvOutputMenu::Rebuild(const NtrvDevice &device)
{
    FItems.clear();
    FControllerCount = device.ControllerCount();

    NtrvMenuItem none;
    none.kind = NtrvMenuItem::Kind::None;
    none.caption = NoneCaption();
    FItems.append(none);
    NtrvMenuItem separator;
    separator.kind = NtrvMenuItem::Kind::Separator;
    separator.caption = QStringLiteral("-");
    FItems.append(separator);

    int tag = 0;
    for (int k = 0; k < FControllerCount; ++k) {
        NtrvMenuItem controller;
        controller.kind = NtrvMenuItem::Kind::Controller;
        controller.caption = QStringLiteral("Контроллер №%1").arg(k + 1);
        controller.tag = k + 1;
        const QStringList names = device.ChannelNames(k);
        for (int i = 0; i < names.size(); ++i) {
            NtrvMenuItem output;
            output.kind = NtrvMenuItem::Kind::Output;
            output.caption = names[i];
            output.tag = ++tag;
            output.picture = PictureOf(NtrvDevice::OutputLamp(i));
            output.columnBreak = i % kOutputsPerColumn == 0;
            controller.outputs.append(output);
        }
        FItems.append(controller);
    }
}

const NtrvMenuItem *NtrvOutputMenu::FindOutput(int tag, int *controller) const
{
    for (const NtrvMenuItem &item : FItems) {
        if (item.kind != NtrvMenuItem::Kind::Controller)
            continue;
        for (const NtrvMenuItem &output : item.outputs)
            if (output.tag == tag) {
                if (controller)
                    *controller = item.tag;
                return &output;
            }
    }
    return nullptr;
}

QString NtrvOutputMenu::WiringText(int c) const
{
    if (c == NtrvDevice::kUnwired)
        return QString();
    int controller = 0;
    const NtrvMenuItem *output = FindOutput(c + 1, &controller);
    if (!output)
        return QString();
    if (FControllerCount < 2)
        return output->caption;
    return QStringLiteral("(%1) %2").arg(controller).arg(output->caption);
}

} // namespace vrs
