/*
 * Draws the PLM-3 detector controller under "asudd.det" as rows of cards: one card per direction,
 * plus a last card for sensors with no direction. Cards groups each BOD's lanes by their "dir", so
 * a BOD appears on every card that holds at least one of its sensors, with those sensor numbers
 * drawn as round chips. AddDetectorPicture cuts the cards into rows of four and adds each row as
 * its own TCardRow picture. Within a row every card is drawn at the height of the tallest one.
 * PaintCard walks the same steps that CardHeight and EntryHeight measure.
 */
#include "report/plm/plm_detector_picture.h"

#include "report/plm/plm_report.h"
#include "report/report_canvas.h"
#include "report/report_content.h"
#include "report/report_values.h"

#include <QPainter>

#include <algorithm>

namespace vrs::report {

namespace {

// Card width always assumes four cards, so a short last row keeps the same card width.
constexpr int kCardsPerRow = 4;
// Millimetres.
constexpr double kGap = 4;
// Inner padding of a card, both around the title and at its edges.
constexpr double kPad = 1.8;
constexpr double kChip = 4.4;
constexpr double kChipGap = 1;
constexpr double kEntryGap = 1.6;
// Points.
constexpr double kTitleSize = 8;
constexpr double kEntrySize = 7.5;
constexpr double kChipSize = 6.5;

// A BOD on a card: the sensors of it the card is about.
struct TBodEntry {
    QString Title;
    std::vector<QString> Sensors;
};

struct TCard {
    QString Title;
    std::vector<TBodEntry> Bods;
    // The card of what no direction holds.
    bool Apart = false;
};

class TCardRow : public TPicture {
public:
    explicit TCardRow(std::vector<TCard> cards) : FCards(std::move(cards)) {}

    // Height of the tallest card, which every card in the row is then drawn at.
    double Height(const TCanvas &canvas, double width) const override
    {
        double height = 0;
        for (const TCard &card : FCards)
            height = std::max(height, CardHeight(canvas, card, CardWidth(width)));
        return height;
    }

    void Paint(const TCanvas &canvas, double width) const override
    {
        const double cardWidth = CardWidth(width);
        const double height = Height(canvas, width);
        // Each card is shifted right by its index times (card width + gap).
        for (size_t i = 0; i < FCards.size(); ++i)
            PaintCard(canvas.At(double(i) * (cardWidth + kGap), 0), FCards[i], cardWidth, height);
    }

private:
    // For example, a width of 180 mm gives (180 − 12) / 4 = 42 mm per card.
    static double CardWidth(double width) { return (width - (kCardsPerRow - 1) * kGap) / kCardsPerRow; }

    static int ChipsPerLine(double cardWidth)
    {
        // A 42 mm card fits int((42 − 3.6 + 1) / 5.4) = 7 chips per line; never fewer than one.
        return std::max(1, int((cardWidth - 2 * kPad + kChipGap) / (kChip + kChipGap)));
    }

    // Padding above and below the title is included.
    static double TitleHeight(const TCanvas &canvas, const TCard &card, double cardWidth)
    {
        return canvas.TextHeight(card.Title, canvas.Font(kTitleSize, true), cardWidth - 2 * kPad) + 2 * kPad;
    }

    // Title text plus either one line for "нет датчиков" or the chip lines. For example, 9 sensors
    // at 7 per line need 2 lines: text + 0.6 + 10.8.
    static double EntryHeight(const TCanvas &canvas, const TBodEntry &entry, double cardWidth)
    {
        const double text = canvas.TextHeight(entry.Title, canvas.Font(kEntrySize), cardWidth - 2 * kPad);
        if (entry.Sensors.empty())
            return text + canvas.LineHeight(canvas.Font(kEntrySize));
        const int perLine = ChipsPerLine(cardWidth);
        const int lines = (int(entry.Sensors.size()) + perLine - 1) / perLine;
        return text + 0.6 + lines * (kChip + kChipGap);
    }

    // Title, padding, each entry followed by kEntryGap, then bottom padding; a card with no BODs
    // gets one line for its note.
    static double CardHeight(const TCanvas &canvas, const TCard &card, double cardWidth)
    {
        double height = TitleHeight(canvas, card, cardWidth) + kPad;
        if (card.Bods.empty())
            height += canvas.LineHeight(canvas.Font(kEntrySize));
        for (const TBodEntry &entry : card.Bods)
            height += EntryHeight(canvas, entry, cardWidth) + kEntryGap;
        return height + kPad;
    }

    static void PaintCard(const TCanvas &canvas, const TCard &card, double width, double height)
    {
        QPainter &p = canvas.Painter();
        const QColor edge = card.Apart ? colour::Grey() : colour::Accent();
        const double title = TitleHeight(canvas, card, width);
        p.setPen(Qt::NoPen);
        p.setBrush(card.Apart ? QColor(0xEE, 0xEE, 0xEE) : colour::Fill());
        p.drawRect(canvas.Rect(0, 0, width, title));
        p.setBrush(Qt::NoBrush);
        p.setPen(canvas.Pen(edge, 0.3, card.Apart ? Qt::DashLine : Qt::SolidLine));
        // The outline uses the row height passed in, not the card's own height, so all cards in a
        // row line up.
        p.drawRoundedRect(canvas.Rect(0, 0, width, height), canvas.Px(1), canvas.Px(1));
        canvas.DrawText(kPad, kPad, width - 2 * kPad, card.Title, canvas.Font(kTitleSize, true), colour::Ink());

        const QFont entryFont = canvas.Font(kEntrySize);
        double y = title + kPad;
        if (card.Bods.empty())
            canvas.DrawText(kPad, y, width - 2 * kPad, QStringLiteral("нет датчиков"), entryFont, colour::Grey());
        const int perLine = ChipsPerLine(width);
        for (const TBodEntry &entry : card.Bods) {
            canvas.DrawText(kPad, y, width - 2 * kPad, entry.Title, entryFont, colour::Ink());
            // Chips start 0.6 mm below the entry's title, as EntryHeight assumes.
            double chipY = y + canvas.TextHeight(entry.Title, entryFont, width - 2 * kPad) + 0.6;
            if (entry.Sensors.empty())
                canvas.DrawText(kPad, chipY - 0.6, width - 2 * kPad, QStringLiteral("нет датчиков"), entryFont,
                                colour::Grey());
            for (size_t i = 0; i < entry.Sensors.size(); ++i) {
                // Chips fill line by line: with 7 per line, sensor 8 (i = 7) starts the second
                // line.
                const double x = kPad + double(int(i) % perLine) * (kChip + kChipGap);
                const double cy = chipY + double(int(i) / perLine) * (kChip + kChipGap);
                p.setPen(canvas.Pen(edge, 0.25));
                p.setBrush(Qt::white);
                p.drawEllipse(canvas.Rect(x, cy, kChip, kChip));
                canvas.DrawLine(x, cy, kChip, kChip, entry.Sensors[i], canvas.Font(kChipSize, true), colour::Ink(),
                                Qt::AlignCenter);
            }
            // Advances by the measured height, so drawing and measuring stay in step.
            y += EntryHeight(canvas, entry, width) + kEntryGap;
        }
    }

    std::vector<TCard> FCards;
};

// Reads "БОД num: name"; an empty name appears as "[нет]".
QString BodTitle(const TJsonValue &bod)
{
    return QStringLiteral("БОД %1: %2")
        .arg(ShowNumber(Member(&bod, "num")), PlmNameText(TextOf(Member(&bod, "name"))));
}

std::vector<TCard> Cards(const TJsonValue &det)
{
    const std::vector<TJsonValue> &dirs = ElementsOf(Member(&det, "dirs"));
    const std::vector<TJsonValue> &bods = ElementsOf(Member(&det, "bods"));
    // One card per direction, in array order, followed by the card apart.
    std::vector<TCard> cards(dirs.size() + 1);
    for (size_t d = 0; d < dirs.size(); ++d)
        cards[d].Title = QStringLiteral("%1. %2").arg(d + 1).arg(PlmNameText(TextOf(Member(&dirs[d], "name"))));
    TCard &apart = cards.back();
    apart.Title = QStringLiteral("Без направления");
    apart.Apart = true;
    for (const TJsonValue &bod : bods) {
        // Each card gets the BOD once, with its sensors bound there.
        std::vector<TBodEntry> entries(cards.size());
        const std::vector<TJsonValue> &lanes = ElementsOf(Member(&bod, "lanes"));
        for (const TJsonValue &lane : lanes) {
            const qint64 dir = IntegerOf(Member(&lane, "dir")).value_or(0);
            // A "dir" from 1 to the number of directions picks card dir − 1. A missing dir, zero,
            // or one past the end goes to the card apart; with 3 directions, dir 5 lands on index
            // 3.
            const size_t card = dir >= 1 && dir <= qint64(dirs.size()) ? size_t(dir - 1) : cards.size() - 1;
            entries[card].Sensors.push_back(ShowNumber(Member(&lane, "num")));
        }
        // A BOD joins only the cards that received at least one of its sensors.
        for (size_t c = 0; c < cards.size(); ++c) {
            if (entries[c].Sensors.empty())
                continue;
            entries[c].Title = BodTitle(bod);
            cards[c].Bods.push_back(std::move(entries[c]));
        }
        // A BOD with no lanes still appears, on the card apart, with no sensors.
        if (lanes.empty())
            apart.Bods.push_back({BodTitle(bod), {}});
    }
    // The card apart only when something is on it.
    if (apart.Bods.empty())
        cards.pop_back();
    return cards;
}

} // namespace

void AddDetectorPicture(const TJsonValue &root, TReportContent &out)
{
    // Adds nothing unless "asudd.det" is an object.
    const TJsonValue *det = ValueAt(root, QStringLiteral("asudd.det"));
    if (!det || !det->isObject())
        return;
    // The subheading carries the note "не используется" when "en" is not set.
    out.SubHeading(QStringLiteral("Контроллер датчиков"),
                   FlagOf(Member(det, "en")) ? QString() : QStringLiteral("не используется"));
    std::vector<TCard> cards = Cards(*det);
    if (cards.empty()) {
        out.Text(QStringLiteral("Направлений и БОД нет."));
        return;
    }
    out.Text(QStringLiteral("Под каждым направлением — БОД и номера их датчиков, привязанных к нему; "
                            "датчики без направления — на отдельной карточке."));
    // Each row is moved out of cards in chunks of four; the last chunk may hold fewer.
    for (size_t i = 0; i < cards.size(); i += kCardsPerRow) {
        std::vector<TCard> row(std::make_move_iterator(cards.begin() + qsizetype(i)),
                               std::make_move_iterator(cards.begin() + qsizetype(std::min(cards.size(), i + kCardsPerRow))));
        out.Picture(std::make_shared<TCardRow>(std::move(row)));
    }
}

} // namespace vrs::report
