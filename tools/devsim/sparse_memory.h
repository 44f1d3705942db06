#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>

namespace vrs::devsim {

// Flash-like memory of the simulated device: only written ranges are held,
// everything else reads as erased (0xFF).  Addresses are 32-bit; a write
// that would run past 4 GiB is refused by the caller before it gets here.
class TSparseMemory {
public:
    void Write(uint32_t address, const QByteArray &data);
    QByteArray Read(uint32_t address, uint32_t size) const;
    void Clear() { FSegments.clear(); }
    bool IsEmpty() const { return FSegments.empty(); }

    // The written ranges, ascending, with touching writes merged into one.
    const std::map<uint32_t, QByteArray> &Segments() const { return FSegments; }

private:
    std::map<uint32_t, QByteArray> FSegments;
};

} // namespace vrs::devsim
