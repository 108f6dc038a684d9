#pragma once
// The twenty XOR parity slots over the data sectors of an archive: sector p (counted over all data
// volumes, header sectors included) goes into slot p mod 20. The trailer volume carries the count and
// the slots, so that a reader notices sectors that are valid one by one but out of place.

#include "login/archive/sector.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qx::archive {

class ParityRing {
public:
    static constexpr std::size_t kSlots = 20;

    void Add(std::span<const std::uint8_t, kSectorSize> sector);
    // n whole sectors that lie one after another.
    void AddSectors(std::span<const std::uint8_t> sectors);
    // Sector `position` (counted from 0), already added, changed from `before` to `after`.
    void Amend(std::uint32_t position, std::span<const std::uint8_t, kSectorSize> before,
               std::span<const std::uint8_t, kSectorSize> after);

    std::uint32_t Count() const { return count_; }
    // The slots that hold anything: min(count, 20).
    std::size_t UsedSlots() const { return count_ < kSlots ? count_ : kSlots; }
    std::span<const std::uint8_t, kSectorSize> Slot(std::size_t index) const { return slots_[index]; }

private:
    std::array<std::array<std::uint8_t, kSectorSize>, kSlots> slots_{};
    std::size_t index_ = 0;
    std::uint32_t count_ = 0;
};

// What the trailer volume carries: the header, the count of data sectors (32-bit) and the used
// parity slots in slot order.
std::vector<std::uint8_t> TrailerContent(std::span<const std::uint8_t> header, const ParityRing& parity);

} // namespace qx::archive
