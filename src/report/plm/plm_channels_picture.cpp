/*
 * Draws a PLM-3's two communication channels as one report picture. AddChannelsPicture reads the
 * "asudd" object, builds a TChannel from "gprs" and then from "eth" with ChannelOf, and passes
 * them with the object's name to TChannelsPicture. The picture stacks one lane per channel; each
 * lane is as tall as its list of registration servers needs, and the module box spans all lanes on
 * the left. Height and Paint both step through the lanes with LaneHeight plus kLaneGap, so they
 * stay in agreement. A channel that is not used is drawn grey and dashed, and its registration
 * servers are grey when the channel is unused or its server address is fixed.
 */
#include "report/plm/plm_channels_picture.h"

#include "report/report_canvas.h"
#include "report/report_content.h"
#include "report/report_values.h"

#include <QPainter>
#include <QPainterPath>

namespace vrs::report {

namespace {

// Millimetres.
constexpr double kModuleWidth = 26;
// The module's right edge is at 26 mm, so the link to the channel box is 8 mm long.
constexpr double kChannelX = 34;
constexpr double kChannelWidth = 32;
constexpr double kChannelHeight = 15;
// Vertical bus, drawn in the gap between the channel box (ending at 66 mm) and the server box
// (starting at 76 mm).
constexpr double kBusX = 71;
constexpr double kServerX = 76;
constexpr double kServerHeight = 10;
// Registration boxes start 4 mm right of the bus and stretch to the picture's right edge.
constexpr double kRegX = 80;
constexpr double kRegHeight = 5.6;
constexpr double kRegGap = 1.2;
// Row holding the "Серверы регистрации" label.
constexpr double kLabel = 5;
constexpr double kLaneGap = 6;
// Points.
constexpr double kBoldSize = 8.5;
constexpr double kSize = 7.5;

// One registration server, already formatted as "ip:port   script".
struct TRegistration {
    QString Text;
};

struct TChannel {
    QString Name;
    bool Used = false;
    bool Priority = false;
    QString Server;
    bool Fixed = false;
    std::vector<TRegistration> Servers;
};

// Priority is set only for a positive "prior" integer; a missing one counts as 0.
TChannel ChannelOf(const TJsonValue &asudd, const char *key, const QString &name)
{
    const TJsonValue *channel = Member(&asudd, key);
    const TJsonValue *server = Member(channel, "server");
    const TJsonValue *url = Member(server, "url");
    TChannel c;
    c.Name = name;
    c.Used = FlagOf(Member(channel, "en"));
    c.Priority = IntegerOf(Member(channel, "prior")).value_or(0) > 0;
    // Address and port both come from the server's single "url" value.
    c.Server = QStringLiteral("%1:%2").arg(ShowServerAddress(url), ShowServerPort(url));
    c.Fixed = FlagOf(Member(server, "fix"));
    // Servers keep the order of the "regs" array.
    for (const TJsonValue &reg : ElementsOf(Member(channel, "regs")))
        c.Servers.push_back({QStringLiteral("%1:%2   %3")
                                 .arg(ShowText(Member(&reg, "ip")), ShowNumber(Member(&reg, "port")),
                                      ShowText(Member(&reg, "script")))});
    return c;
}

class TChannelsPicture : public TPicture {
public:
    TChannelsPicture(QString title, std::vector<TChannel> channels)
        : FTitle(std::move(title)), FChannels(std::move(channels))
    {
    }

    // Sum of the lanes with gaps between them. A channel with no servers takes max(15, 10 + 2 + 5
    // + 6.8) = 23.8 mm, so two such channels give 23.8 + 6 + 23.8 = 53.6 mm.
    double Height(const TCanvas &, double) const override
    {
        double height = 0;
        for (const TChannel &channel : FChannels)
            height += LaneHeight(channel) + kLaneGap;
        return height - kLaneGap;
    }

    void Paint(const TCanvas &canvas, double width) const override
    {
        QPainter &p = canvas.Painter();
        const double height = Height(canvas, width);
        // The module, as tall as its channels.
        p.setPen(canvas.Pen(colour::Accent(), 0.35));
        p.setBrush(colour::Fill());
        // The module box runs the full height of the picture, beside both lanes.
        p.drawRoundedRect(canvas.Rect(0, 0, kModuleWidth, height), canvas.Px(1.5), canvas.Px(1.5));
        // The module's name over the object's title, both in the middle.
        const QFont font = canvas.Font(kSize);
        const double name = canvas.LineHeight(canvas.Font(kBoldSize, true));
        const double title = FTitle.isEmpty() ? 0 : canvas.TextHeight(FTitle, font, kModuleWidth - 3) + 0.5;
        // Centres the name and the title as one block; an empty title takes no space.
        const double top = (height - name - title) / 2;
        canvas.DrawLine(1, top, kModuleWidth - 2, name, QStringLiteral("ПЛМ-3"), canvas.Font(kBoldSize, true),
                        colour::Ink(), Qt::AlignCenter);
        canvas.DrawText(1.5, top + name + 0.5, kModuleWidth - 3, FTitle, font, colour::Ink(), Qt::AlignHCenter);

        // Steps exactly as Height does, so each lane lands where it was measured.
        double y = 0;
        for (const TChannel &channel : FChannels) {
            PaintLane(canvas, channel, y, width);
            y += LaneHeight(channel) + kLaneGap;
        }
    }

private:
    // Keeps at least one row, for the "нет" shown when there are no servers.
    static double ListHeight(const TChannel &channel)
    {
        const size_t rows = std::max<size_t>(1, channel.Servers.size());
        return kLabel + double(rows) * (kRegHeight + kRegGap);
    }

    // Whichever is taller: the channel box, or the server box plus the list below it. Three
    // servers give 10 + 2 + 5 + 3 × 6.8 = 37.4 mm.
    static double LaneHeight(const TChannel &channel)
    {
        return std::max(kChannelHeight, kServerHeight + 2 + ListHeight(channel));
    }

    void PaintLane(const TCanvas &canvas, const TChannel &c, double top, double width) const
    {
        QPainter &p = canvas.Painter();
        const QColor ink = c.Used ? colour::Ink() : colour::Grey();
        const QColor edge = c.Used ? colour::Accent() : colour::Grey();
        const Qt::PenStyle style = c.Used ? Qt::SolidLine : Qt::DashLine;
        // Vertical centre of the server box; both link lines and the arrow sit at this height.
        const double middle = top + kServerHeight / 2;
        const QFont bold = canvas.Font(kBoldSize, true);
        const QFont font = canvas.Font(kSize);
        const double line = canvas.LineHeight(font);

        // Module to channel, channel to server.
        p.setPen(canvas.Pen(edge, 0.35, style));
        p.drawLine(canvas.Point(kModuleWidth, middle), canvas.Point(kChannelX, middle));
        p.drawLine(canvas.Point(kChannelX + kChannelWidth, middle), canvas.Point(kServerX, middle));
        Arrow(canvas, kServerX, middle, edge);

        p.setBrush(c.Used ? QColor(Qt::white) : QColor(0xF2, 0xF2, 0xF2));
        // A priority channel is marked by a thicker border and an extra caption line.
        p.setPen(canvas.Pen(edge, c.Priority ? 0.6 : 0.35, style));
        p.drawRoundedRect(canvas.Rect(kChannelX, top, kChannelWidth, kChannelHeight), canvas.Px(1), canvas.Px(1));
        canvas.DrawLine(kChannelX, top + 0.8, kChannelWidth, line + 0.6, c.Name, bold, ink, Qt::AlignCenter);
        canvas.DrawLine(kChannelX, top + 1.2 + line, kChannelWidth, line,
                        c.Used ? QStringLiteral("используется") : QStringLiteral("не используется"), font, ink,
                        Qt::AlignCenter);
        if (c.Priority)
            canvas.DrawLine(kChannelX, top + 1.4 + 2 * line, kChannelWidth, line, QStringLiteral("приоритетный"),
                            font, ink, Qt::AlignCenter);

        // The server box stretches from kServerX to the picture's right edge.
        const double serverWidth = width - kServerX;
        p.setPen(canvas.Pen(edge, 0.35, style));
        p.setBrush(Qt::white);
        p.drawRoundedRect(canvas.Rect(kServerX, top, serverWidth, kServerHeight), canvas.Px(1), canvas.Px(1));
        canvas.DrawLine(kServerX + 2, top + 0.8, serverWidth - 4, line + 0.4,
                        QStringLiteral("Сервер %1").arg(c.Server), bold, ink);
        canvas.DrawLine(kServerX + 2, top + 1.2 + line, serverWidth - 4, line,
                        c.Fixed ? QStringLiteral("фиксированный адрес: серверы регистрации не опрашиваются")
                                : QStringLiteral("адрес уточняется у серверов регистрации"),
                        font, colour::Grey());

        // The registration servers hang from a bus out of the channel.
        const bool asked = c.Used && !c.Fixed;
        const QColor regEdge = asked ? colour::Accent() : colour::Grey();
        const Qt::PenStyle regStyle = asked ? Qt::SolidLine : Qt::DashLine;
        // The list starts 2 mm below the server box, with the label above the first row.
        double y = top + kServerHeight + 2;
        canvas.DrawLine(kRegX, y, width - kRegX, kLabel, QStringLiteral("Серверы регистрации"), font, colour::Grey());
        y += kLabel;
        // With no servers there is no bus; only "нет" is written.
        if (c.Servers.empty()) {
            canvas.DrawLine(kRegX, y, width - kRegX, kRegHeight, QStringLiteral("нет"), font, colour::Grey());
            return;
        }
        // The bus starts just below the link line and ends at the centre of the last row. For
        // three servers that is y + 2 × 6.8 + 2.8.
        const double busTop = middle + 1.5;
        const double last = y + double(c.Servers.size() - 1) * (kRegHeight + kRegGap) + kRegHeight / 2;
        p.setPen(canvas.Pen(regEdge, 0.3, regStyle));
        p.drawLine(canvas.Point(kBusX, busTop), canvas.Point(kBusX, last));
        for (const TRegistration &server : c.Servers) {
            p.setPen(canvas.Pen(regEdge, 0.3, regStyle));
            p.setBrush(Qt::NoBrush);
            p.drawLine(canvas.Point(kBusX, y + kRegHeight / 2), canvas.Point(kRegX, y + kRegHeight / 2));
            p.drawRoundedRect(canvas.Rect(kRegX, y, width - kRegX, kRegHeight), canvas.Px(0.8), canvas.Px(0.8));
            canvas.DrawLine(kRegX + 1.5, y, width - kRegX - 3, kRegHeight, server.Text, font,
                            asked ? colour::Ink() : colour::Grey());
            y += kRegHeight + kRegGap;
        }
    }

    // Filled triangle 2 mm long and 2 mm tall, with its tip at (x, y) pointing right, into the
    // server box.
    static void Arrow(const TCanvas &canvas, double x, double y, const QColor &colour)
    {
        QPainterPath head;
        head.moveTo(canvas.Point(x, y));
        head.lineTo(canvas.Point(x - 2, y - 1));
        head.lineTo(canvas.Point(x - 2, y + 1));
        head.closeSubpath();
        canvas.Painter().fillPath(head, colour);
    }

    // The object's title, under the module's name.
    QString FTitle;
    std::vector<TChannel> FChannels;
};

} // namespace

// Adds nothing unless "asudd" is an object. GPRS is listed first, so it is always the top lane.
void AddChannelsPicture(const TJsonValue &root, TReportContent &out)
{
    const TJsonValue *asudd = ValueAt(root, QStringLiteral("asudd"));
    if (!asudd || !asudd->isObject())
        return;
    out.SubHeading(QStringLiteral("Каналы связи"));
    out.Picture(std::make_shared<TChannelsPicture>(
        TextOf(Member(asudd, "name")), std::vector<TChannel>{ChannelOf(*asudd, "gprs", QStringLiteral("GPRS")),
                                      ChannelOf(*asudd, "eth", QStringLiteral("Ethernet"))}));
}

} // namespace vrs::report
