#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A name or value stored in an INI section. Text read from a file points
// into the byte store its document keeps (IniTextArena), so a parse makes no
// allocation per key; text set later owns a copy of its bytes. It reads like
// the std::string it stands for: it converts to std::string and
// std::string_view and compares with any text. A borrowed text is valid as
// long as some document that keeps its byte store lives.
class IniText {
public:
    IniText() noexcept : data_(""), size_(0), owned_(false) {}
    // Points at `bytes`, which the caller keeps in place while the text lives.
    static IniText borrowed(std::string_view bytes) noexcept { return IniText(bytes.data(), bytes.size(), false); }
    // Holds a copy of `bytes`.
    static IniText copied(std::string_view bytes);

    IniText(const IniText& other) : IniText(other.owned_ ? copied(other.view()) : other.shallow()) {}
    IniText(IniText&& other) noexcept : data_(other.data_), size_(other.size_), owned_(other.owned_)
    {
        other.forget();
    }
    IniText& operator=(const IniText& other)
    {
        if (this != &other)
            *this = IniText(other);
        return *this;
    }
    IniText& operator=(IniText&& other) noexcept
    {
        if (this != &other) {
            release();
            data_ = other.data_;
            size_ = other.size_;
            owned_ = other.owned_;
            other.forget();
        }
        return *this;
    }
    ~IniText() { release(); }

    const char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::string_view view() const noexcept { return std::string_view(data_, size_); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(data_, size_); }

    friend bool operator==(const IniText& a, const IniText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const IniText& a, std::string_view b) noexcept { return a.view() == b; }

private:
    IniText(const char* data, std::size_t size, bool owned) noexcept : data_(data), size_(size), owned_(owned) {}
    IniText shallow() const noexcept { return IniText(data_, size_, false); }
    void release() noexcept
    {
        if (owned_)
            delete[] data_;
    }
    void forget() noexcept
    {
        data_ = "";
        size_ = 0;
        owned_ = false;
    }

    const char* data_;
    std::size_t size_ : 63;
    std::size_t owned_ : 1;
};

std::ostream& operator<<(std::ostream& out, const IniText& text);

// Append-only storage for the bytes of a parse: chunks that never move, so
// every text handed out stays in place as long as the store lives. Documents
// share a store through shared_ptr once it is filled.
class IniTextArena {
public:
    IniTextArena() = default;
    IniTextArena(const IniTextArena&) = delete;
    IniTextArena& operator=(const IniTextArena&) = delete;

    // Room for `size` bytes, to be written by the caller.
    char* allocate(std::size_t size)
    {
        if (size > left_)
            addChunk(size);
        char* at = next_;
        next_ += size;
        left_ -= size;
        return at;
    }
    // Room for `size` bytes at a multiple of `alignment` (a power of two).
    void* allocateAligned(std::size_t size, std::size_t alignment)
    {
        const std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
        if (skip + size > left_) {
            addChunk(size + alignment);
            return allocateAligned(size, alignment);
        }
        allocate(skip);
        return allocate(size);
    }

private:
    void addChunk(std::size_t atLeast);

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextChunkSize_ = 1024;
};
