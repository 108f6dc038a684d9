/*
 * Folds data sectors into a ring of XOR slots, adding them in archive order and amending them in
 * place, then writes out the count and the used slots for the trailer.
 */
#include "login/archive/parity_ring.h"

namespace qx::archive {

void ParityRing::Add(std::span<const std::uint8_t, kSectorSize> sector)
{
    auto& slot = slots_[index_];
    for (std::size_t k = 0; k < kSectorSize; ++k)
        slot[k] ^= sector[k];
    index_ = (index_ + 1) % kSlots;
    ++count_;
}

void ParityRing::AddSectors(std::span<const std::uint8_t> sectors)
{
    for (std::size_t offset = 0; offset + kSectorSize <= sectors.size(); offset += kSectorSize)
        Add(sectors.subspan(offset).first<kSectorSize>());
}

// XOR undoes itself: `before` cancels the old contribution and `after` takes its place, while
// count and index stay put. Position 45 lies in slot 5. `before` must be exactly the bytes that
// were added.
void ParityRing::Amend(std::uint32_t position, std::span<const std::uint8_t, kSectorSize> before,
                       std::span<const std::uint8_t, kSectorSize> after)
{
    auto& slot = slots_[position % kSlots];
    for (std::size_t k = 0; k < kSectorSize; ++k)
        slot[k] ^= before[k] ^ after[k];
}

std::vector<std::uint8_t> TrailerContent(std::span<const std::uint8_t> header, const ParityRing& parity)
{
    std::vector<std::uint8_t> content(header.begin(), header.end());
    for (int k = 0; k < 4; ++k)
        content.push_back(static_cast<std::uint8_t>(parity.Count() >> (8 * k)));
    for (std::size_t slot = 0; slot < parity.UsedSlots(); ++slot)
        content.insert(content.end(), parity.Slot(slot).begin(), parity.Slot(slot).end());
    return content;
}

} // namespace qx::archive
