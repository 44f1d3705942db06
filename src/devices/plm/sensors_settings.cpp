/*
 * Implements the detector controller's root: it owns the directions and the BODs, binds each so
 * their notices come back through ChildChanged as the root's own, and raises Changed itself for
 * additions, removals and sorting. Sensors refer to directions by pointer, so removing a direction
 * is refused while any sensor uses it, and copying maps each sensor's direction by its position in
 * the source list. Clear, TakeContentsFrom and CopyFrom replace the contents without any notice,
 * leaving announcing the change to the caller.
 */
#include "devices/plm/sensors.h"

#include <algorithm>
#include <bitset>

namespace vrs {

TSensorsSettings::~TSensorsSettings() = default;

TBOD *TSensorsSettings::BOD(int index) const
{
    if (index < 0 || index >= BODCount())
        return nullptr;
    return FBods[size_t(index)].get();
}

int TSensorsSettings::IndexOfBOD(const TBOD *bod) const
{
    for (size_t i = 0; i < FBods.size(); ++i)
        if (FBods[i].get() == bod)
            return int(i);
    return -1;
}

TSensorTrend *TSensorsSettings::Direction(int index) const
{
    if (index < 0 || index >= DirectionCount())
        return nullptr;
    return FDirections[size_t(index)].get();
}

int TSensorsSettings::IndexOfDirection(const TSensorTrend *direction) const
{
    // Checked first so a sensor without a direction maps to -1, which Direction() in CopyFrom
    // turns back into nullptr.
    if (!direction)
        return -1;
    for (size_t i = 0; i < FDirections.size(); ++i)
        if (FDirections[i].get() == direction)
            return int(i);
    return -1;
}

void TSensorsSettings::Bind(TSettingsObject *child)
{
    child->SetOnChange([this](TSettingsObject *sender) { ChildChanged(sender); });
}

TBOD *TSensorsSettings::AddBOD()
{
    // Numbered before it joins the list, so the free number is chosen among the existing BODs
    // only.
    auto bod = std::make_unique<TBOD>(NextFreeBODNumber(), QStringLiteral("БОД"));
    Bind(bod.get());
    FBods.push_back(std::move(bod));
    Changed();
    return FBods.back().get();
}

TSensorTrend *TSensorsSettings::AddDirection()
{
    auto direction = std::make_unique<TSensorTrend>();
    // Named before it is bound: a new direction is one change, not two.
    direction->SetName(QStringLiteral("Новое направление"));
    Bind(direction.get());
    FDirections.push_back(std::move(direction));
    Changed();
    return FDirections.back().get();
}

bool TSensorsSettings::RemoveBOD(TBOD *bod)
{
    const int index = IndexOfBOD(bod);
    if (index < 0)
        return false;
    // Destroys the BOD with its sensors; the directions they pointed at stay in the list.
    FBods.erase(FBods.begin() + index);
    Changed();
    return true;
}

bool TSensorsSettings::RemoveDirection(TSensorTrend *direction)
{
    const int index = IndexOfDirection(direction);
    // Both checks come before the erase: the index check alone would leave sensors pointing at a
    // destroyed direction.
    if (index < 0 || !IsDirectionUnused(direction))
        return false;
    FDirections.erase(FDirections.begin() + index);
    Changed();
    return true;
}

int TSensorsSettings::NextFreeBODNumber() const
{
    // Same scheme as for sensors over 0..31; e.g. BODs numbered 0, 1 and 2 give 3, and with all 32
    // taken it falls back to 0.
    std::bitset<kMaxBODs> taken;
    for (const auto &b : FBods)
        if (b->Number() >= 0 && b->Number() < kMaxBODs)
            taken.set(size_t(b->Number()));
    for (int n = 0; n < kMaxBODs; ++n)
        if (!taken.test(size_t(n)))
            return n;
    return 0;
}

bool TSensorsSettings::IsBODNumberUnique(const TBOD *bod) const
{
    return std::none_of(FBods.begin(), FBods.end(), [bod](const auto &b) {
        return b.get() != bod && b->Number() == bod->Number();
    });
}

bool TSensorsSettings::IsDirectionUnused(const TSensorTrend *direction) const
{
    return std::none_of(FBods.begin(), FBods.end(),
                        [direction](const auto &b) { return b->UsesDirection(direction); });
}

bool TSensorsSettings::SortBODsByNumber()
{
    const auto byNumber = [](const auto &a, const auto &b) { return a->Number() < b->Number(); };
    if (std::is_sorted(FBods.begin(), FBods.end(), byNumber))
        return false;
    std::stable_sort(FBods.begin(), FBods.end(), byNumber);
    Changed();
    return true;
}

void TSensorsSettings::Clear()
{
    // BODs go first because their sensors point into the directions.
    FBods.clear();
    FDirections.clear();
}

void TSensorsSettings::TakeContentsFrom(TSensorsSettings &other)
{
    if (&other == this)
        return;
    Clear();
    FDirections = std::move(other.FDirections);
    FBods = std::move(other.FBods);
    // Cleared explicitly because the standard leaves a moved-from vector valid but unspecified,
    // and `other` must be left empty.
    other.FDirections.clear();
    other.FBods.clear();
    // Rebinding sends the moved objects' notices to this root instead of the one they came from.
    for (const auto &d : FDirections)
        Bind(d.get());
    for (const auto &b : FBods)
        Bind(b.get());
}

void TSensorsSettings::CopyFrom(const TSensorsSettings &other)
{
    if (&other == this)
        return;
    Clear();
    for (const auto &d : other.FDirections) {
        auto copy = std::make_unique<TSensorTrend>();
        copy->SetName(d->Name());
        Bind(copy.get());
        FDirections.push_back(std::move(copy));
    }
    for (const auto &b : other.FBods) {
        auto copy = std::make_unique<TBOD>(b->Number(), b->Name());
        copy->SetDistance(b->Distance());
        for (int i = 0; i < b->SensorCount(); ++i) {
            const TSensor *sensor = b->Sensor(i);
            // AddSensor gives a fresh number that the next line replaces with the source's; these
            // setters notify only the unbound copy, whose handler is still empty.
            TSensor *added = copy->AddSensor();
            added->SetNumber(sensor->Number());
            // Maps the direction by position: e.g. a sensor pointing at the source's third
            // direction gets this root's third, created by the loop above; a sensor with none gets
            // nullptr.
            added->SetDirection(Direction(other.IndexOfDirection(sensor->Direction())));
        }
        // Bound once filled: building the copy is no change of ours.
        Bind(copy.get());
        FBods.push_back(std::move(copy));
    }
}

void TSensorsSettings::ChildChanged(TSettingsObject *)
{
    Changed();
}

} // namespace vrs
