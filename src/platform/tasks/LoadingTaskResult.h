#pragma once

// What a piece of loading or saving work reports back to the main thread.
// Such work never lets an exception out: whatever went wrong travels in the
// result, with the exception itself when there was one, so the receiver can
// log the message and still rethrow or inspect the cause.

#include <cstdint>
#include <exception>
#include <string>

namespace GameLoading {

namespace LoadingTaskCode {
inline constexpr std::int32_t Completed = 0;
inline constexpr std::int32_t Failed = 1;
// Also what a task reports when the application was asked to quit.
inline constexpr std::int32_t Cancelled = 2;
}  // namespace LoadingTaskCode

struct LoadingTaskResult {
    // A result nobody has filled in yet counts as a failure without a
    // message, so a slot that is never written can not pass for success.
    std::int32_t code = LoadingTaskCode::Failed;
    // For the log and the user; empty on success.
    std::string message;
    // Set only when the failure came from an exception.
    std::exception_ptr exception;

    static LoadingTaskResult success();
    static LoadingTaskResult failure(std::string message, std::exception_ptr exception = nullptr);
    static LoadingTaskResult cancelled(std::string message = {});

    // A failure for the exception being handled: its own text when it is a
    // standard exception, else `fallback`; the exception is kept. Meant for a
    // catch block; outside one it gives `fallback` without an exception.
    // Never throws.
    static LoadingTaskResult failureFromCurrentException(std::string fallback);

    bool succeeded() const { return code == LoadingTaskCode::Completed; }
};

}  // namespace GameLoading
