/*
 * Moves through the buffer by as much as each write() accepted: of 10 bytes, a first call taking 4
 * leaves 6 from offset 4.
 */
#include "DescriptorWrite.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

bool writeAllBytes(int descriptor, const char* data, int32_t size)
{
    size_t written = 0;
    const auto total = static_cast<size_t>(size);
    while (written < total) {
        const ssize_t count = ::write(descriptor, data + written, total - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}
