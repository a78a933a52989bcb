#pragma once

#include "platform/editorrun/RuntimeTraceWriter.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A batch sink for the trace writer's tests: it keeps each call's bytes, can
// hold calls at a gate until the test opens it, and refuses or throws on a
// chosen call. The writer holds it through a shared pointer, so it outlives
// the writer's thread.
class RecordingBatchSink : public std::enable_shared_from_this<RecordingBatchSink> {
public:
    EditorRun::RuntimeTraceBatchSink sink()
    {
        return [self = shared_from_this()](std::string_view batch) { return self->take(batch); };
    }

    // Calls from now on wait until open() or until the test ends.
    void close()
    {
        std::lock_guard lock(mutex_);
        gateClosed_ = true;
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        gateClosed_ = false;
        changed_.notify_all();
    }
    // Waits until a call waits at the closed gate.
    void waitUntilHeld()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_ > 0; });
    }
    // Waits until `count` calls have been made.
    void waitForCalls(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return calls_.size() >= count; });
    }

    void refuseCall(std::size_t number) { refused_ = number; }  // 1-based
    void throwOnCall(std::size_t number) { thrown_ = number; }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Every line of every call, in order, without their line feeds.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        for (const std::string& call : calls()) {
            std::size_t begin = 0;
            for (std::size_t end = call.find('\n'); end != std::string::npos; end = call.find('\n', begin)) {
                all.push_back(call.substr(begin, end - begin));
                begin = end + 1;
            }
        }
        return all;
    }

private:
    bool take(std::string_view batch)
    {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !gateClosed_; });
        --held_;
        calls_.emplace_back(batch);
        changed_.notify_all();
        if (calls_.size() == thrown_)
            throw std::runtime_error("disk gone");
        return calls_.size() != refused_;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool gateClosed_ = false;
    int held_ = 0;
    std::vector<std::string> calls_;
    std::size_t refused_ = 0;
    std::size_t thrown_ = 0;
};
