#pragma once
// The bounded queues between the stages of an archive job: a ring of N slots, a semaphore of free
// slots and one of full slots, one producer and one consumer.
//
// A consumer that "holds" its piece (both data queues do) gives a piece back only when it wants the
// next one: it starts as if holding slot N-1, with N-1 free slots, and calls Release before every
// Acquire. A stage that stops posts to its neighbours' semaphores without data; a stage woken that way
// checks the stop flag before it touches the slot. The semaphores have room for those extra posts.

#include "login/archive/file_record.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <vector>

namespace qx::archive {

class PieceQueue {
public:
    PieceQueue(std::size_t slots, std::size_t pieceSize, bool consumerHoldsPiece);

    // Producer: waits for a free slot and returns its buffer (length 0).
    std::uint8_t* ProducerAcquire();
    void ProducerCommit(std::size_t length);

    // Consumer.
    void ConsumerRelease();
    std::uint8_t* ConsumerAcquire();
    std::size_t ConsumerLength() const { return lengths_[consumer_]; }
    std::size_t Slots() const { return lengths_.size(); }

    // Stop posts: wake a stage that waits on the other side without handing it a slot.
    void WakeConsumer() { full_.release(); }
    void WakeProducer() { free_.release(); }

private:
    std::size_t slots_;
    std::size_t pieceSize_;
    std::unique_ptr<std::uint8_t[]> data_;
    std::vector<std::size_t> lengths_;
    std::size_t producer_ = 0;
    std::size_t consumer_;
    std::counting_semaphore<> free_;
    std::counting_semaphore<> full_{0};
};

class FileRecordQueue {
public:
    explicit FileRecordQueue(std::size_t slots);

    FileRecord& ProducerAcquire();
    void ProducerCommit();
    FileRecord& ConsumerAcquire();
    void ConsumerRelease();

    void WakeConsumer() { full_.release(); }
    void WakeProducer() { free_.release(); }

private:
    std::vector<FileRecord> records_;
    std::size_t producer_ = 0;
    std::size_t consumer_ = 0;
    std::counting_semaphore<> free_;
    std::counting_semaphore<> full_{0};
};

} // namespace qx::archive
