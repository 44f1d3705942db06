/*
 * Implements the detector controller's directions, sensors and BODs. Each setter compares before
 * storing and calls Changed only on a real change. A BOD owns its sensors and binds each new
 * sensor's notices to ChildChanged, which raises them again as the BOD's own, so a sensor edit
 * reaches whatever the BOD itself is bound to.
 */
#include "devices/plm/sensors.h"

#include <algorithm>
#include <bitset>

namespace vrs {

void TSensorTrend::SetName(const QString &name)
{
    if (FName == name)
        return;
    FName = name;
    Changed();
}

void TSensor::Reset()
{
    // Writes the fields directly instead of using the setters, so a reset sends no notice.
    FNumber = 0;
    FDirection = nullptr;
}

void TSensor::SetNumber(int number)
{
    if (FNumber == number)
        return;
    FNumber = number;
    Changed();
}

void TSensor::SetDirection(TSensorTrend *direction)
{
    if (FDirection == direction)
        return;
    FDirection = direction;
    Changed();
}

TBOD::~TBOD() = default;

void TBOD::Reset()
{
    FNumber = 0;
    FName.clear();
    FDistance = 0;
    FSensors.clear();
}

void TBOD::SetNumber(int number)
{
    if (FNumber == number)
        return;
    FNumber = number;
    Changed();
}

void TBOD::SetName(const QString &name)
{
    if (FName == name)
        return;
    FName = name;
    Changed();
}

void TBOD::SetDistance(qint16 distance)
{
    if (FDistance == distance)
        return;
    FDistance = distance;
    Changed();
}

TSensor *TBOD::Sensor(int index) const
{
    if (index < 0 || index >= SensorCount())
        return nullptr;
    return FSensors[size_t(index)].get();
}

int TBOD::IndexOfSensor(const TSensor *sensor) const
{
    for (size_t i = 0; i < FSensors.size(); ++i)
        if (FSensors[i].get() == sensor)
            return int(i);
    return -1;
}

TSensor *TBOD::AddSensor()
{
    // The handler captures this BOD's address, which stays valid because settings objects cannot
    // be copied and the sensor is destroyed with the BOD.
    auto sensor = std::make_unique<TSensor>(NextFreeSensorNumber());
    sensor->SetOnChange([this](TSettingsObject *child) { ChildChanged(child); });
    FSensors.push_back(std::move(sensor));
    Changed();
    return FSensors.back().get();
}

bool TBOD::RemoveSensor(TSensor *sensor)
{
    const int index = IndexOfSensor(sensor);
    if (index < 0)
        return false;
    FSensors.erase(FSensors.begin() + index);
    Changed();
    return true;
}

int TBOD::NextFreeSensorNumber() const
{
    // Numbers outside 0..7 are ignored; e.g. sensors numbered 0, 1 and 3 give 2. With all eight
    // taken the result is 0, which IsSensorNumberUnique then reports as shared.
    std::bitset<kMaxSensorsPerBOD> taken;
    for (const auto &s : FSensors)
        if (s->Number() >= 0 && s->Number() < kMaxSensorsPerBOD)
            taken.set(size_t(s->Number()));
    for (int n = 0; n < kMaxSensorsPerBOD; ++n)
        if (!taken.test(size_t(n)))
            return n;
    return 0;
}

bool TBOD::IsSensorNumberUnique(const TSensor *sensor) const
{
    // Compares by pointer to skip the sensor itself, so any other sensor with the same number
    // makes the result false.
    return std::none_of(FSensors.begin(), FSensors.end(), [sensor](const auto &s) {
        return s.get() != sensor && s->Number() == sensor->Number();
    });
}

bool TBOD::UsesDirection(const TSensorTrend *direction) const
{
    return std::any_of(FSensors.begin(), FSensors.end(),
                       [direction](const auto &s) { return s->Direction() == direction; });
}

bool TBOD::SortSensorsByNumber()
{
    const auto byNumber = [](const auto &a, const auto &b) { return a->Number() < b->Number(); };
    // The is_sorted check keeps an already ordered list from raising a notice; stable_sort keeps
    // equal numbers in their current relative order.
    if (std::is_sorted(FSensors.begin(), FSensors.end(), byNumber))
        return false;
    std::stable_sort(FSensors.begin(), FSensors.end(), byNumber);
    Changed();
    return true;
}

void TBOD::ChildChanged(TSettingsObject *)
{
    Changed();
}

} // namespace vrs
