/*
 * Keeps written bytes as a map of segments keyed by start address, in which no two segments
 * overlap or touch. Write merges the new data with every segment it overlaps or touches into one
 * segment, with the new bytes winning. Read builds the asked range from the segments and leaves
 * every gap as 0xFF.
 */
#include "sparse_memory.h"

#include <algorithm>

namespace vrs::devsim {

namespace {
uint64_t EndOf(const std::pair<const uint32_t, QByteArray> &segment)
{
    // The end is computed in 64 bits, so a segment ending exactly at 4 GiB does not wrap to zero.
    return uint64_t(segment.first) + uint64_t(segment.second.size());
}
} // namespace

void TSparseMemory::Write(uint32_t address, const QByteArray &data)
{
    if (data.isEmpty())
        return;
    uint64_t start = address;
    uint64_t end = start + uint64_t(data.size());

    // Every segment that overlaps or touches [start, end) melts into one.
    auto first = FSegments.upper_bound(address);
    // Only the segment just before upper_bound can start earlier and still reach the write; `>=`
    // also takes one ending exactly at start, e.g. [0x10,0x20) before a write at 0x20.
    if (first != FSegments.begin() && EndOf(*std::prev(first)) >= start)
        --first;
    auto last = first;
    // `<=` also takes a segment that begins exactly where the write ends.
    while (last != FSegments.end() && last->first <= end)
        ++last;

    if (first != last) {
        start = std::min<uint64_t>(start, first->first);
        end = std::max<uint64_t>(end, EndOf(*std::prev(last)));
    }
    QByteArray merged(qsizetype(end - start), char(0xFF));
    for (auto it = first; it != last; ++it)
        std::copy(it->second.begin(), it->second.end(), merged.begin() + qsizetype(it->first - start));
    // The new data is copied last, so it overwrites any old bytes in its range.
    std::copy(data.begin(), data.end(), merged.begin() + qsizetype(uint64_t(address) - start));
    FSegments.erase(first, last);
    FSegments.emplace(uint32_t(start), std::move(merged));
}

QByteArray TSparseMemory::Read(uint32_t address, uint32_t size) const
{
    QByteArray out(qsizetype(size), char(0xFF));
    const uint64_t start = address;
    const uint64_t end = start + size;
    // Because segments never overlap, only the one preceding upper_bound can cover the start
    // address.
    auto it = FSegments.upper_bound(address);
    if (it != FSegments.begin())
        --it;
    for (; it != FSegments.end() && it->first < end; ++it) {
        const uint64_t from = std::max<uint64_t>(start, it->first);
        const uint64_t to = std::min<uint64_t>(end, EndOf(*it));
        // Skips that preceding segment when it ends at or before the start address.
        if (from >= to)
            continue;
        std::copy(it->second.begin() + qsizetype(from - it->first),
                  it->second.begin() + qsizetype(to - it->first),
                  out.begin() + qsizetype(from - start));
    }
    return out;
}

} // namespace vrs::devsim
