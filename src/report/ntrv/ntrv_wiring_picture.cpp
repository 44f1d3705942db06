/*
 * Draws the port-to-output wiring of an NTRV "ntrv" object as one report picture. AddWiringPicture
 * reads the object with NtrvWiringOf and hands the result to a TWiringPicture. The constructor
 * clamps the port and controller counts, picks a port spacing, centres the port column and the
 * controller stack against each other, and indexes the wires by output. Paint then draws the
 * heading, the wires underneath, the port boxes, each controller's 32 lamps in four columns of
 * eight, and finally the legend. Lamp and wire colours come from the last letter of each output's
 * name, through LampOf.
 */
#include "report/ntrv/ntrv_wiring_picture.h"

#include "check/ntrv/ntrv_outputs.h"
#include "report/ntrv/ntrv_wiring.h"
#include "report/report.h"
#include "report/report_canvas.h"
#include "report/report_content.h"
#include "report/report_values.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrs::report {

namespace {

// The ports a wiring table can name, and the controllers its outputs can.
constexpr int kMaxPorts = 64;
// Controllers drawn at most; Present still compares against the declared count, so controllers
// past it are grey rather than hidden.
constexpr int kMaxControllers = 8;
// Rows per column; ColumnWidth divides the output area by 32 / 8, giving four columns per
// controller.
constexpr int kOutputsPerColumn = 8;
// Millimetres.
constexpr double kHead = 6;
// Width of a port box; every wire starts at its right edge.
constexpr double kPortWidth = 11;
// kPortPitchFit is the smallest spacing allowed unless kPortsTall forces a smaller one;
// kPortPitchMax is the largest.
constexpr double kPortPitchFit = 4.2;
constexpr double kPortsTall = 218;
constexpr double kPortPitchMax = 6;
// Left edge of the output columns; wires cross the gap between kPortWidth and here.
constexpr double kOutputsX = 64;
// Height of one output row; a lamp of kLamp sits centred in it.
constexpr double kOutputPitch = 5.6;
constexpr double kControllerTitle = 6.5;
constexpr double kControllerGap = 6;
constexpr double kLamp = 3.4;
constexpr double kLegend = 9;
// Points.
constexpr double kSize = 6.5;
constexpr double kTitleSize = 8;

// Lamp colour class of an output, shared by its lamp fill and its wire.
enum class TLamp { Red, Yellow, Green };

// The lamp of an output, by the last letter of its name.
TLamp LampOf(int output)
{
    // Names ending in "к" are red and in "ж" yellow; every other name, including an empty one, is
    // green.
    const QString name = NtrvOutputName(output);
    if (name.endsWith(QStringLiteral("к")))
        return TLamp::Red;
    if (name.endsWith(QStringLiteral("ж")))
        return TLamp::Yellow;
    return TLamp::Green;
}

// Solid fill for the lamp of a wired output, and for the legend's "wired" sample.
QColor LampFill(TLamp lamp)
{
    switch (lamp) {
    case TLamp::Red: return QColor(0xD3, 0x2F, 0x2F);
    case TLamp::Yellow: return QColor(0xF9, 0xA8, 0x25);
    case TLamp::Green: break;
    }
    return QColor(0x38, 0x8E, 0x3C);
}

// Moves each channel 80 % of the way to white, e.g. red 0xD3 (0.827) becomes 0.8 + 0.2 × 0.827 ≈
// 0.965.
QColor PaleFill(TLamp lamp)
{
    const QColor full = LampFill(lamp);
    return QColor::fromRgbF(0.8 + 0.2 * full.redF(), 0.8 + 0.2 * full.greenF(), 0.8 + 0.2 * full.blueF());
}

// Darker shade of the lamp colour, used for wires and lamp outlines.
QColor WireColour(TLamp lamp)
{
    switch (lamp) {
    case TLamp::Red: return QColor(0xC6, 0x28, 0x28);
    case TLamp::Yellow: return QColor(0xB8, 0x86, 0x0B);
    case TLamp::Green: break;
    }
    return QColor(0x2E, 0x7D, 0x32);
}

class TWiringPicture : public TPicture {
public:
    // All layout is fixed here from the wiring alone, so Height and Paint share one geometry.
    explicit TWiringPicture(TNtrvWiring wiring) : FWiring(std::move(wiring))
    {
        // A negative port count draws no ports; more than 64 are cut to 64, and the legend says
        // so.
        FPorts = std::clamp(FWiring.Ports, 0, kMaxPorts);
        // At least one controller block is drawn even when the wiring declares none; it is then
        // shown grey.
        FControllers = std::clamp(FWiring.Controllers, 1, kMaxControllers);
        // Stack height: per controller a title band plus eight rows, with gaps between blocks. One
        // controller gives 6.5 + 44.8 = 51.3 mm, two give 108.6 mm.
        const double controllers = FControllers * (kControllerTitle + kOutputsPerColumn * kOutputPitch)
                                   + (FControllers - 1) * kControllerGap;
        // Ports as far apart as the outputs allow, closer only when 64 must
        // fit beside them on one page.
        FPortPitch = FPorts > 0 ? std::clamp(controllers / FPorts, std::min(kPortPitchFit, kPortsTall / FPorts),
                                             kPortPitchMax)
                                : kPortPitchMax;
        FBody = std::max(controllers, FPorts * FPortPitch);
        FPortsTop = kHead + (FBody - FPorts * FPortPitch) / 2;
        FControllersTop = kHead + (FBody - controllers) / 2;
        // Wires is ordered by port, so each output's list of ports comes out ascending.
        for (const auto &[port, channel] : FWiring.Wires)
            FPortsOf[channel].push_back(port);
    }

    // Legend strip included; the canvas and width do not affect the height.
    double Height(const TCanvas &, double) const override { return kHead + FBody + kLegend; }

    // Wires are painted first so that port boxes and lamps cover their ends.
    void Paint(const TCanvas &canvas, double width) const override
    {
        const QFont font = canvas.Font(kSize);
        const QFont bold = canvas.Font(kSize, true);
        canvas.DrawLine(0, 0, kOutputsX, kHead - 1, QStringLiteral("Порты"), canvas.Font(kTitleSize, true),
                        colour::Ink(), Qt::AlignLeft | Qt::AlignBottom);
        PaintWires(canvas, width);
        PaintPorts(canvas, font, bold);
        for (int k = 1; k <= FControllers; ++k)
            PaintController(canvas, k, width, font);
        PaintLegend(canvas, width, font);
    }

private:
    // Vertical centre of a port's slot; port 1 sits half a pitch below FPortsTop.
    double PortY(int port) const { return FPortsTop + (port - 1) * FPortPitch + FPortPitch / 2; }

    // Each block starts 6.5 + 44.8 + 6 = 57.3 mm below the previous one.
    double ControllerTop(int controller) const
    {
        return FControllersTop
               + (controller - 1) * (kControllerTitle + kOutputsPerColumn * kOutputPitch + kControllerGap);
    }

    // The area right of kOutputsX is split into four equal columns.
    double ColumnWidth(double width) const { return (width - kOutputsX) / (32 / kOutputsPerColumn); }

    // The top left corner of an output's lamp.
    QPointF LampAt(int channel, double width) const
    {
        // Position within the controller: index / 8 picks the column and index % 8 the row. For
        // channel 45 that is controller 2, index 13, column 1, row 5.
        const int index = channel % 32;
        const double x = kOutputsX + (index / kOutputsPerColumn) * ColumnWidth(width);
        const double y = ControllerTop(NtrvController(channel)) + kControllerTitle
                         + (index % kOutputsPerColumn) * kOutputPitch + (kOutputPitch - kLamp) / 2;
        return QPointF(x, y);
    }

    // Drawn checks the controller against the clamped count; Present checks it against the count
    // the wiring declares.
    bool Drawn(int channel) const { return NtrvController(channel) <= FControllers; }
    bool Present(int channel) const { return NtrvController(channel) <= FWiring.Controllers; }

    // A wire into an output of the first column ends level with its lamp;
    // one into a later column runs along the gap above the lamp's row, clear
    // of the names of the columns it passes, and turns down into the lamp.
    void PaintWires(const TCanvas &canvas, double width) const
    {
        QPainter &p = canvas.Painter();
        p.setBrush(Qt::NoBrush);
        for (const auto &[port, channel] : FWiring.Wires) {
            // Skips ports past the drawn range and outputs whose controller is not drawn or not
            // present. A wire into a missing controller is shown as text by PaintPorts instead.
            if (port > FPorts || !Drawn(channel) || !Present(channel))
                continue;
            const QPointF lamp = LampAt(channel, width);
            // Vertical centre of the lamp, where the wire ends.
            const double lampY = lamp.y() + kLamp / 2;
            const double portY = PortY(port);
            QPainterPath path(canvas.Point(kPortWidth, portY));
            // Only lamps in the first column start exactly at kOutputsX.
            if (lamp.x() <= kOutputsX) {
                // S-curve with horizontal tangents at both ends, from the port box straight into
                // the lamp's left side.
                path.cubicTo(canvas.Point(kPortWidth + 20, portY), canvas.Point(lamp.x() - 16, lampY),
                             canvas.Point(lamp.x(), lampY));
            } else {
                // Top of the output's row, i.e. the margin between its lamp and the lamp above,
                // which stays free of text.
                const double gapY = lamp.y() - (kOutputPitch - kLamp) / 2;
                path.cubicTo(canvas.Point(kPortWidth + 20, portY), canvas.Point(kOutputsX - 18, gapY),
                             canvas.Point(kOutputsX - 2, gapY));
                // Runs along that gap to just short of the lamp, then drops diagonally onto its
                // upper left.
                path.lineTo(canvas.Point(lamp.x() - 1.2, gapY));
                path.lineTo(canvas.Point(lamp.x() + 0.4, lampY - 0.6));
            }
            // The colour follows the output's name, not the port.
            p.setPen(canvas.Pen(WireColour(LampOf(NtrvOutput(channel))), 0.3));
            p.drawPath(path);
            // Each drawn wire is recorded as (port, channel) only when the canvas supplies a
            // trace; skipped wires are not recorded.
            if (TReportTrace *trace = canvas.Trace())
                trace->Wires.emplace_back(port, channel);
        }
    }

    void PaintPorts(const TCanvas &canvas, const QFont &font, const QFont &bold) const
    {
        QPainter &p = canvas.Painter();
        // Leaves 0.8 mm between boxes and caps the height at 4.4 mm: a pitch of 6 gives 4.4, and a
        // pitch of 3.406 gives 2.606.
        const double height = std::min(FPortPitch - 0.8, 4.4);
        for (int port = 1; port <= FPorts; ++port) {
            const auto wire = FWiring.Wires.find(port);
            const bool wired = wire != FWiring.Wires.end();
            const double y = PortY(port) - height / 2;
            p.setBrush(Qt::white);
            // Unwired ports are drawn dashed and grey, matching the legend's sample.
            p.setPen(wired ? canvas.Pen(colour::Ink(), 0.25) : canvas.Pen(colour::Grey(), 0.2, Qt::DashLine));
            p.drawRoundedRect(canvas.Rect(0, y, kPortWidth, height), canvas.Px(0.6), canvas.Px(0.6));
            canvas.DrawLine(0, y, kPortWidth, height, QString::number(port), wired ? bold : font,
                            wired ? colour::Ink() : colour::Grey(), Qt::AlignCenter);
            // Such a port gets no line, so its target is written in the gap instead, using
            // NtrvWireText's wording.
            if (wired && !Present(wire->second))
                canvas.DrawLine(kPortWidth + 1.5, y, kOutputsX - kPortWidth - 4, height,
                                QStringLiteral("→ ") + NtrvWireText(FWiring, wire->second), font, colour::Error());
        }
    }

    void PaintController(const TCanvas &canvas, int controller, double width, const QFont &font) const
    {
        QPainter &p = canvas.Painter();
        const double top = ControllerTop(controller);
        // Controllers past the declared count are still laid out, with a grey title.
        const bool present = controller <= FWiring.Controllers;
        p.setPen(Qt::NoPen);
        p.setBrush(colour::Fill());
        p.drawRect(canvas.Rect(kOutputsX, top, width - kOutputsX, kControllerTitle - 1));
        canvas.DrawLine(kOutputsX + 1.5, top, width - kOutputsX - 3, kControllerTitle - 1,
                        QStringLiteral("Контроллер №%1").arg(controller), canvas.Font(kTitleSize, true),
                        present ? colour::Ink() : colour::Grey());
        const double column = ColumnWidth(width);
        for (int output = 1; output <= 32; ++output) {
            // Same numbering as NtrvController and NtrvOutput: controller 2, output 1 gives
            // channel 32.
            const int channel = (controller - 1) * 32 + output - 1;
            const QPointF lamp = LampAt(channel, width);
            const auto ports = FPortsOf.find(channel);
            const bool wired = ports != FPortsOf.end();
            // The colour depends only on the output number, so it is the same on every controller.
            const TLamp colourOf = LampOf(output);
            // A free output keeps its colour, pale.
            p.setPen(canvas.Pen(WireColour(colourOf), wired ? 0.25 : 0.2));
            p.setBrush(wired ? LampFill(colourOf) : PaleFill(colourOf));
            p.drawEllipse(canvas.Rect(lamp.x(), lamp.y(), kLamp, kLamp));
            // A wired output reads e.g. "name ← 3, 17", listing every port that feeds it.
            QString text = NtrvOutputName(output);
            if (wired) {
                QStringList numbers;
                for (int port : ports->second)
                    numbers << QString::number(port);
                text += QStringLiteral(" ← ") + numbers.join(QStringLiteral(", "));
            }
            // The label fills the rest of the column to the right of the lamp.
            canvas.DrawLine(lamp.x() + kLamp + 1, lamp.y() - 0.5, column - kLamp - 2, kLamp + 1, text, font,
                            wired ? colour::Ink() : colour::Grey());
        }
    }

    void PaintLegend(const TCanvas &canvas, double width, const QFont &font) const
    {
        QPainter &p = canvas.Painter();
        // 3 mm into the kLegend strip below the body.
        const double y = kHead + FBody + 3;
        p.setPen(canvas.Pen(WireColour(TLamp::Green), 0.25));
        p.setBrush(LampFill(TLamp::Green));
        p.drawEllipse(canvas.Rect(0, y, kLamp, kLamp));
        canvas.DrawLine(kLamp + 1, y - 0.5, 40, kLamp + 1, QStringLiteral("выход подключён (← порт)"), font,
                        colour::Ink());
        p.setPen(canvas.Pen(WireColour(TLamp::Green), 0.2));
        p.setBrush(PaleFill(TLamp::Green));
        p.drawEllipse(canvas.Rect(48, y, kLamp, kLamp));
        canvas.DrawLine(48 + kLamp + 1, y - 0.5, 30, kLamp + 1, QStringLiteral("выход свободен"), font,
                        colour::Grey());
        p.setPen(canvas.Pen(colour::Grey(), 0.2, Qt::DashLine));
        p.setBrush(Qt::white);
        p.drawRoundedRect(canvas.Rect(84, y - 0.3, 6, kLamp + 0.6), canvas.Px(0.6), canvas.Px(0.6));
        QString free = QStringLiteral("порт не подключён");
        // Appears only when the wiring declares more than 64 ports, e.g. "1–64 из 80".
        if (FWiring.Ports > FPorts)
            free += QStringLiteral("; показаны порты 1–%1 из %2").arg(FPorts).arg(FWiring.Ports);
        canvas.DrawLine(91, y - 0.5, width - 91, kLamp + 1, free, font, colour::Grey());
    }

    // Kept whole because Present and NtrvWireText need the declared counts, not the clamped ones.
    TNtrvWiring FWiring;
    // Output → the ports wired to it.
    std::map<int, std::vector<int>> FPortsOf;
    int FPorts = 0;
    int FControllers = 1;
    double FPortPitch = kPortPitchMax;
    double FBody = 0;
    double FPortsTop = 0;
    double FControllersTop = 0;
};

} // namespace

// Adds nothing unless "ntrv" is an object; otherwise adds a subheading followed by the picture.
void AddWiringPicture(const TJsonValue &root, TReportContent &out)
{
    const TJsonValue *ntrv = ValueAt(root, QStringLiteral("ntrv"));
    if (!ntrv || !ntrv->isObject())
        return;
    out.SubHeading(QStringLiteral("Схема подключения портов"));
    out.Picture(std::make_shared<TWiringPicture>(NtrvWiringOf(*ntrv)));
}

} // namespace vrs::report
