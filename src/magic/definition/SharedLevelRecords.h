#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

// The eleven records of one kind of a magic definition, shared between
// copies until one of them writes. Every live effect holds a copy of its
// magic, and the level values are the largest part of a definition: a
// copy per effect made each effect half as large again, and a frame read a
// page of each.
//
// Reading through a const definition never copies. Any non-const access
// (an element, an iterator, data()) first takes a private copy when the
// records are shared, so a write changes this definition alone, as with
// a plain array. A reference taken before this definition is copied must
// not be written through after the copy; references are taken and used
// on the spot.
template <class Record, std::size_t Count>
class SharedLevelRecords {
public:
    using Records = std::array<Record, Count>;
    using iterator = typename Records::iterator;
    using const_iterator = typename Records::const_iterator;

    SharedLevelRecords() : records_(defaults()) {}
    SharedLevelRecords(const SharedLevelRecords&) = default;
    SharedLevelRecords& operator=(const SharedLevelRecords&) = default;
    // A moved-from definition stays readable: the move shares instead.
    SharedLevelRecords(SharedLevelRecords&& other) noexcept : records_(other.records_) {}
    SharedLevelRecords& operator=(SharedLevelRecords&& other) noexcept
    {
        records_ = other.records_;
        return *this;
    }

    const Record& operator[](std::size_t i) const { return (*records_)[i]; }
    Record& operator[](std::size_t i) { return writable()[i]; }

    const_iterator begin() const { return records_->begin(); }
    const_iterator end() const { return records_->end(); }
    iterator begin() { return writable().begin(); }
    iterator end() { return writable().end(); }
    const Record* data() const { return records_->data(); }
    Record* data() { return writable().data(); }
    static constexpr std::size_t size() { return Count; }
    // Takes a private copy now if the records are shared.
    void unshare() { writable(); }

private:
    Records& writable()
    {
        if (records_ == defaults()) {
            // Made afresh rather than copied: the same values, written
            // without reading the shared ones.
            records_ = std::make_shared<Records>();
        } else if (records_.use_count() != 1) {
            records_ = std::make_shared<Records>(*records_);
        } else {
            // The last other holder may have let go on another thread: its
            // reads come before this definition's writes.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *records_;
    }

    // Default-constructed definitions (every effect starts with one) share
    // one set of default records.
    static const std::shared_ptr<Records>& defaults()
    {
        static const std::shared_ptr<Records> made = std::make_shared<Records>();
        return made;
    }

    std::shared_ptr<Records> records_;
};
