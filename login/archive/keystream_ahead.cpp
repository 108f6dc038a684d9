#include "login/archive/keystream_ahead.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

KeystreamAhead::KeystreamAhead(ArchiveCipher& cipher) : cipher_(cipher), ring_(new std::uint8_t[kBlocks * kBlockSize])
{
    held_.fill(kNone);
}

KeystreamAhead::~KeystreamAhead()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_one();
    if (maker_.joinable())
        maker_.join();
    WipeSecret(std::span(ring_.get(), kBlocks * kBlockSize));
}

namespace {

// A word at a time: the keystream and the data may overlap as far as the compiler knows.
void Xor(std::uint8_t* into, const std::uint8_t* key, std::size_t count)
{
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        std::uint64_t word, keyWord;
        std::memcpy(&word, into + k, sizeof word);
        std::memcpy(&keyWord, key + k, sizeof keyWord);
        word ^= keyWord;
        std::memcpy(into + k, &word, sizeof word);
    }
    for (; k < count; ++k)
        into[k] ^= key[k];
}

} // namespace

void KeystreamAhead::Apply(std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    const std::uint64_t first = offset / kBlockSize;
    const std::uint64_t last = (offset + bytes.size() - 1) / kBlockSize;
    {
        std::unique_lock lock(mutex_);
        if (!maker_.joinable())
            maker_ = std::thread([this] { Make(); });
        // Back at a file's start: the keystream starts over, unless the ring still holds its blocks.
        if (held_[first % kBlocks] != first && made_ > first) {
            made_ = 0;
            ++restarts_;
        }
        reading_ = first;
        if (made_ <= reading_ + kBlocks / 2)
            room_.notify_one();
        ready_.wait(lock, [&] { return held_[first % kBlocks] == first && held_[last % kBlocks] == last; });
    }
    // The maker writes no slot at or past reading_ until a later call moves it on.
    for (std::uint64_t block = first; block <= last; ++block) {
        const std::uint64_t begin = std::max(offset, block * kBlockSize);
        const std::uint64_t end = std::min(offset + bytes.size(), (block + 1) * kBlockSize);
        Xor(bytes.data() + (begin - offset), Slot(block) + (begin - block * kBlockSize), end - begin);
    }
}

// Once the ring is full, the maker waits until half of it is free again, so that on one processor
// it takes turns with the decoder a few blocks at a time rather than block by block.
void KeystreamAhead::Make()
{
    std::unique_lock lock(mutex_);
    std::uint64_t restarts = kNone;
    for (;;) {
        room_.wait(lock, [&] { return stop_ || made_ <= reading_ + kBlocks / 2; });
        while (!stop_ && made_ < reading_ + kBlocks) {
            if (restarts != restarts_) {
                restarts = restarts_;
                cipher_.Restart();
                made_ = 0;
            }
            const std::uint64_t block = made_;
            held_[block % kBlocks] = kNone;
            lock.unlock();
            std::uint8_t* slot = Slot(block);
            std::memset(slot, 0, kBlockSize);
            cipher_.Apply(std::span(slot, kBlockSize));
            lock.lock();
            if (restarts != restarts_)
                continue;  // the decoder went back to a file's start meanwhile
            held_[block % kBlocks] = block;
            made_ = block + 1;
            ready_.notify_one();
        }
        if (stop_)
            return;
    }
}

} // namespace qx::archive
