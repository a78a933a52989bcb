#include "IniText.h"

#include <algorithm>
#include <cstring>
#include <ostream>

IniText IniText::copied(std::string_view bytes)
{
    if (bytes.empty())
        return IniText();
    char* own = new char[bytes.size()];
    std::memcpy(own, bytes.data(), bytes.size());
    return IniText(own, bytes.size(), true);
}

std::ostream& operator<<(std::ostream& out, const IniText& text)
{
    return out << text.view();
}

void IniTextArena::addChunk(std::size_t atLeast)
{
    // Chunks double up to 1 MiB, so a small file takes little and a large
    // one few chunks; a text longer than that gets a chunk of its own.
    constexpr std::size_t largestChunk = std::size_t{1} << 20;
    const std::size_t size = std::max(atLeast, nextChunkSize_);
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = chunks_.back().get();
    left_ = size;
    nextChunkSize_ = std::min(nextChunkSize_ * 2, largestChunk);
}
