// The detector controller of a PLM-3: its BODs, their sensors and the
// directions the sensors count for.
#include "check/plm/plm_rules.h"

#include <map>
#include <set>

namespace vrs::check {

namespace {

// The rules this page can report: each numbering fault is an error, while a sensor without a
// direction and a direction without sensors are only warnings.
const TRule kNoBods{"plm.det.no-bods", TFindingLevel::Error};
const TRule kBodNumberRange{"plm.det.bod-number-range", TFindingLevel::Error};
const TRule kBodNumberTwice{"plm.det.bod-number-twice", TFindingLevel::Error};
const TRule kSensorNumberRange{"plm.det.sensor-number-range", TFindingLevel::Error};
const TRule kSensorNumberTwice{"plm.det.sensor-number-twice", TFindingLevel::Error};
const TRule kSensorNoDirection{"plm.det.sensor-no-direction", TFindingLevel::Warning};
const TRule kDirectionUnused{"plm.det.direction-unused", TFindingLevel::Warning};

// What the window lets be typed: BODs 0…31, sensors shown 1…8.
constexpr qint64 kMaxBodNumber = 31;
constexpr qint64 kMaxSensorNumber = 8;

const QString kBodsPage = QStringLiteral("Контроллер датчиков → Блоки обработки детекторов (БОД)");
const QString kDirectionsPage = QStringLiteral("Контроллер датчиков → Направления");

// "5" or "?" for a number the document does not give.
QString NumberText(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : QStringLiteral("?");
}

// "БОД 5 «Север»", as the list shows the row.
QString BodTitle(const TJsonValue &bod)
{
    const QString name = Text(bod, "name");
    const QString title = QStringLiteral("БОД %1").arg(NumberText(Integer(bod, "num")));
    // For example, num 5 with name "Север" gives "БОД 5 «Север»", no name gives "БОД 5", and no
    // number gives "БОД ?".
    return name.isEmpty() ? title : title + QLatin1Char(' ') + Quoted(name);
}

// A BOD by its name alone, for a message that gives the number already.
QString BodName(const TJsonValue &bod)
{
    const QString name = Text(bod, "name");
    return name.isEmpty() ? QStringLiteral("БОД без названия") : Quoted(name);
}

// The sensors of one BOD; the directions they use are marked in `used`.
void CheckSensors(const TJsonValue &bod, const QString &bodPath, size_t directions, std::vector<bool> &used,
                  TFindings &out)
{
    const QString title = BodTitle(bod);
    const QString lanesPath = PathOf(bodPath, "lanes");
    const std::vector<TJsonValue> &lanes = ListMember(bod, "lanes");
    // Sensor numbers must be unique only within one BOD. The set is new on each call, so sensor 1
    // may appear in every BOD.
    std::set<qint64> seen;
    for (size_t j = 0; j < lanes.size(); ++j) {
        const TJsonValue &lane = lanes[j];
        // Non-object entries produce no finding and mark no direction.
        if (!lane.isObject())
            continue;
        const QString lanePath = PathOf(lanesPath, j);
        const std::optional<qint64> number = Integer(lane, "num");
        const TPlace place{kBodsPage, QStringLiteral("%1 → датчик %2").arg(title, NumberText(number))};
        if (number) {
            // An out-of-range number never enters `seen`, so two equal out-of-range numbers give
            // only range findings. A sensor with no number gets no number finding at all.
            if (*number < 1 || *number > kMaxSensorNumber)
                Report(out, kSensorNumberRange, PathOf(lanePath, "num"), place,
                       QStringLiteral("Номер датчика %1 в %2 вне диапазона 1…%3")
                           .arg(*number)
                           .arg(title)
                           .arg(kMaxSensorNumber));
            else if (!seen.insert(*number).second)
                Report(out, kSensorNumberTwice, PathOf(lanePath, "num"), place,
                       QStringLiteral("Номер датчика %1 в %2 использован дважды").arg(*number).arg(title));
        }
        // A missing or non-numeric "dir" reads as 0 and is reported as unbound.
        const qint64 direction = Integer(lane, "dir").value_or(0);
        // Directions are 1-based positions in "dirs". With 3 directions, dir 3 marks used[2],
        // while dir 4 or 0 is reported.
        if (direction >= 1 && qint64(directions) >= direction)
            used[size_t(direction - 1)] = true;
        else
            Report(out, kSensorNoDirection, PathOf(lanePath, "dir"), place,
                   QStringLiteral("Датчик %1 в %2 не привязан к направлению")
                       .arg(NumberText(number), title));
    }
}

} // namespace

// Nothing is checked unless "det" is an object whose "en" is on.
void CheckPlmDetector(const TJsonValue &asudd, TFindings &out)
{
    const TJsonValue *det = ObjectMember(asudd, "det");
    if (!det || !Flag(*det, "en"))
        return;
    const QString detPath = PathOf(QStringLiteral("asudd"), "det");
    const QString bodsPath = PathOf(detPath, "bods");
    const std::vector<TJsonValue> &dirs = ListMember(*det, "dirs");
    const std::vector<TJsonValue> &bods = ListMember(*det, "bods");
    // One slot per element of "dirs", non-objects included, so a slot's index stays equal to the
    // direction's number minus 1.
    std::vector<bool> used(dirs.size(), false);

    // The check goes on after an empty list; with no sensors to mark directions, every object
    // direction is then reported unused.
    if (bods.empty())
        Report(out, kNoBods, bodsPath, {kBodsPage, QStringLiteral("Список БОД")},
               QStringLiteral("Контроллер датчиков включён, но в нём нет ни одного БОД"));

    // The first BOD with a number keeps it; each later one is reported.
    std::map<qint64, size_t> firstWith;
    for (size_t i = 0; i < bods.size(); ++i) {
        const TJsonValue &bod = bods[i];
        if (!bod.isObject())
            continue;
        const QString bodPath = PathOf(bodsPath, i);
        const std::optional<qint64> number = Integer(bod, "num");
        const TPlace place{kBodsPage, BodTitle(bod)};
        if (number) {
            // A range finding does not stop the duplicate check, so an out-of-range number used
            // twice gets both findings.
            if (*number < 0 || *number > kMaxBodNumber)
                Report(out, kBodNumberRange, PathOf(bodPath, "num"), place,
                       QStringLiteral("Номер БОД %1 вне диапазона 0…%2").arg(*number).arg(kMaxBodNumber));
            // emplace keeps the first index. If elements 0 and 2 both have number 3, element 2 is
            // reported, naming element 0's BOD and its own.
            const auto [first, added] = firstWith.emplace(*number, i);
            if (!added)
                Report(out, kBodNumberTwice, PathOf(bodPath, "num"), place,
                       QStringLiteral("Номер БОД %1 использован дважды: у %2 и у %3")
                           .arg(*number)
                           .arg(BodName(bods[first->second]), BodName(bod)));
        }
        // Sensors are checked for every object BOD, even one whose number was faulty, so every
        // direction a sensor uses gets marked.
        CheckSensors(bod, bodPath, dirs.size(), used, out);
    }

    const QString dirsPath = PathOf(detPath, "dirs");
    for (size_t k = 0; k < dirs.size(); ++k) {
        // Non-object direction entries are never reported unused.
        if (used[k] || !dirs[k].isObject())
            continue;
        const QString name = Text(dirs[k], "name");
        // k + 1 gives the same 1-based number that "dir" values use. A missing name is still
        // quoted, as «».
        const QString title = QStringLiteral("Направление %1 %2").arg(k + 1).arg(Quoted(name));
        Report(out, kDirectionUnused, PathOf(PathOf(dirsPath, k), "name"), {kDirectionsPage, title},
               QStringLiteral("%1 не используется ни одним датчиком").arg(title));
    }
}

} // namespace vrs::check
