#pragma once

// A text that never changes once made, shared by its copies: a copy takes
// one more reference instead of copying the characters, and the empty text
// holds nothing at all. For values copied far more often than written, such
// as the per-level names of a magic definition, which every effect of the
// magic copies. Reads see a std::string; writes replace the whole text.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string_view text) : block_(text.empty() ? nullptr : new Block(std::string(text))) {}
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(std::string&& text) : block_(text.empty() ? nullptr : new Block(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string_view(text ? text : "")) {}

    SharedText(const SharedText& other) noexcept : block_(other.block_)
    {
        if (block_)
            block_->references.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedText& operator=(const SharedText& other) noexcept
    {
        SharedText copy(other);
        std::swap(block_, copy.block_);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        std::swap(block_, other.block_);
        return *this;
    }
    ~SharedText() { release(); }

    const std::string& str() const noexcept { return block_ ? block_->text : noText(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    bool empty() const noexcept { return block_ == nullptr; }
    void clear() noexcept { release(); }
    std::size_t size() const noexcept { return str().size(); }
    std::size_t length() const noexcept { return str().size(); }
    const char* c_str() const noexcept { return str().c_str(); }
    const char* data() const noexcept { return str().data(); }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept
    {
        return a.block_ == b.block_ || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.str() == b; }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept
    {
        return a.str() == std::string_view(b ? b : "");
    }

private:
    struct Block {
        explicit Block(std::string value) : text(std::move(value)) {}
        std::atomic<std::size_t> references{1};
        const std::string text;
    };

    static const std::string& noText() noexcept
    {
        static const std::string none;
        return none;
    }

    void release() noexcept
    {
        if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block_;
        block_ = nullptr;
    }

    Block* block_ = nullptr;
};
