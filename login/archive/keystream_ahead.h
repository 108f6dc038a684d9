#pragma once
// A restore's keystream, made on a thread of its own ahead of the decoder, so that deciphering a file's
// coded data costs the decoder's thread no more than a XOR: on two processors the decoder then runs
// alone on one.
//
// Every file's keystream is the same, from its start. A ring of blocks holds the stretch the decoder
// reads and a little more; a file that stays within the ring's first lap leaves it for the next file,
// so that a folder of small files makes each block once.

#include "login/archive/archive_cipher.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace qx::archive {

class KeystreamAhead {
public:
    // The cipher is this object's alone from the first Apply on, and keyed by then.
    explicit KeystreamAhead(ArchiveCipher& cipher);
    ~KeystreamAhead();
    KeystreamAhead(const KeystreamAhead&) = delete;
    KeystreamAhead& operator=(const KeystreamAhead&) = delete;

    // XORs bytes with the keystream from offset on (a byte's position in its file's coded data). At
    // most a block at a time; a later call never starts before an earlier one within one file, and
    // a new file starts at 0.
    void Apply(std::uint64_t offset, std::span<std::uint8_t> bytes);

    static constexpr std::size_t kBlockSize = 16384;

private:
    static constexpr std::size_t kBlocks = 16;
    static constexpr std::uint64_t kNone = UINT64_MAX;

    void Make();
    std::uint8_t* Slot(std::uint64_t block) { return ring_.get() + block % kBlocks * kBlockSize; }

    ArchiveCipher& cipher_;
    std::unique_ptr<std::uint8_t[]> ring_;
    std::mutex mutex_;
    std::condition_variable room_;   // the maker waits here
    std::condition_variable ready_;  // the decoder waits here
    // Guarded by mutex_.
    std::array<std::uint64_t, kBlocks> held_;  // the block each slot holds whole, or kNone
    std::uint64_t made_ = 0;                   // the block the maker makes next
    std::uint64_t reading_ = 0;                // the first block the decoder may still read
    std::uint64_t restarts_ = 0;               // counts the decoder's returns to a file's start
    bool stop_ = false;
    std::thread maker_;
};

} // namespace qx::archive
