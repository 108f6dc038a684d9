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

} // namespace qx::archive
