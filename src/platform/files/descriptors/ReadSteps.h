#pragma once

#include <cstddef>
#include <functional>

// A look at the whole-file reads of one thread while they fill their
// buffers: while a scope lives, each read fills its buffer in steps of at
// most `step` bytes and hands `seen` the buffer after each step. A reader
// that goes over every byte of a large file does so on bytes the step just
// brought into the cache, instead of reading the whole file from memory a
// second time. What `seen` is shown may still be dropped: the read can fail
// afterwards, or a later candidate file be read into another buffer.
class ReadSteps {
public:
    // The buffer, the bytes in it so far and the file's length.
    using Seen = std::function<void(const char* data, std::size_t done, std::size_t length)>;

    ReadSteps(std::size_t step, Seen seen);
    ~ReadSteps();
    ReadSteps(const ReadSteps&) = delete;
    ReadSteps& operator=(const ReadSteps&) = delete;

    // How much of `left` bytes the next read asks for: all of them when no
    // scope lives.
    static std::size_t nextStep(std::size_t left);
    // Shows the scope, when one lives, the bytes read so far.
    static void tell(const char* data, std::size_t done, std::size_t length);

private:
    std::size_t step_;
    Seen seen_;
    ReadSteps* outer_;
};
