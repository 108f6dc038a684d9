/*
 * Hands data pieces and file records from one thread to another through rings of reused slots,
 * without a mutex. Each index belongs to one side, and the semaphores order access to the slots:
 * what the producer wrote before its Commit is visible to the consumer after its Acquire.
 */
#include "login/archive/work_queues.h"

namespace qx::archive {

// With 4 slots and a holding consumer, consumer_ starts at 3 and free_ at 3. The first
// ConsumerRelease moves consumer_ to (3 + 1) % 4 = 0, the slot the producer fills first, and frees
// slot 3.
PieceQueue::PieceQueue(std::size_t slots, std::size_t pieceSize, bool consumerHoldsPiece)
    : slots_(slots),
      pieceSize_(pieceSize),
      data_(new std::uint8_t[slots * pieceSize]),
      lengths_(slots, 0),
      consumer_(consumerHoldsPiece ? slots - 1 : 0),
      free_(static_cast<std::ptrdiff_t>(consumerHoldsPiece ? slots - 1 : slots))
{
}

std::uint8_t* PieceQueue::ProducerAcquire()
{
    free_.acquire();
    lengths_[producer_] = 0;
    return data_.get() + producer_ * pieceSize_;
}

void PieceQueue::ProducerCommit(std::size_t length)
{
    // Stored before full_ is released, since the consumer may read the length as soon as it wakes.
    lengths_[producer_] = length;
    producer_ = (producer_ + 1) % slots_;
    full_.release();
}

void PieceQueue::ConsumerRelease()
{
    consumer_ = (consumer_ + 1) % slots_;
    free_.release();
}

std::uint8_t* PieceQueue::ConsumerAcquire()
{
    full_.acquire();
    return data_.get() + consumer_ * pieceSize_;
}

FileRecordQueue::FileRecordQueue(std::size_t slots)
    : records_(slots), free_(static_cast<std::ptrdiff_t>(slots))
{
}

FileRecord& FileRecordQueue::ProducerAcquire()
{
    free_.acquire();
    return records_[producer_];
}

void FileRecordQueue::ProducerCommit()
{
    producer_ = (producer_ + 1) % records_.size();
    full_.release();
}

FileRecord& FileRecordQueue::ConsumerAcquire()
{
    full_.acquire();
    return records_[consumer_];
}

void FileRecordQueue::ConsumerRelease()
{
    consumer_ = (consumer_ + 1) % records_.size();
    free_.release();
}

} // namespace qx::archive
