// A record of the latest entries, at most a fixed number of them: when full, the oldest goes and
// is counted. For records that something may never read (a muted game's sound events, the calls a
// game left running for days makes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class Ring {
public:
    explicit Ring(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    void push(T entry) {
        if (entries_.size() == capacity_) {
            entries_.pop_front();
            ++dropped_;
        }
        entries_.push_back(std::move(entry));
    }
    // Oldest first.
    const std::deque<T>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    size_t capacity() const { return capacity_; }
    // Entries pushed out by newer ones since the start, or since the last take.
    uint64_t dropped() const { return dropped_; }
    // The entries, oldest first, and how many were dropped before them; the ring starts empty.
    std::vector<T> take(uint64_t* dropped = nullptr) {
        std::vector<T> out(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()));
        entries_.clear();
        if (dropped) *dropped = dropped_;
        dropped_ = 0;
        return out;
    }

private:
    size_t capacity_;
    std::deque<T> entries_;
    uint64_t dropped_ = 0;
};

}  // namespace eng
