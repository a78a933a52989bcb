#pragma once

#include <cstdint>

// The engine's one lock rule, kept in this one place.
//
// While multithread mode is on (a loading task runs on the worker thread),
// every locked facade operation holds the engine mutex for its whole call, so
// the worker's engine calls are serialised against the main thread's frame
// bracket and drawing. While it is off, nothing touches the mutex.
//
// An EngineLock reads the mode once, when it is made, and releases only what
// it took then: switching the mode while a call runs cannot unbalance the
// mutex, and an error leaving the call still releases it. The mutex is not
// recursive, so a locked operation never calls another locked facade
// operation; it calls the engine directly instead. A thread that already
// holds the mutex through a lock kept across calls (a talk drawing's owner)
// passes through without taking it again; such a lock is released on the
// thread that took it.
class EngineLock {
public:
    EngineLock();
    ~EngineLock();
    // Moving hands the held mutex over (an operation that spans several calls,
    // such as a talk drawing, keeps its lock this way).
    EngineLock(EngineLock&& other) noexcept;
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;
    EngineLock& operator=(EngineLock&&) = delete;

    bool ownsMutex() const { return ownsMutex_; }

    // Switched on before a loading task starts on the worker, off when its
    // completion is handled. Stored with a full fence.
    static void setMultiThreadMode(bool on);
    static bool isMultiThreadMode();
    // Returns once no other thread is inside a locked operation; at once when
    // the mode is off.
    static void waitForOtherHolders();
    // How often the mutex has been taken since the program started; lets the
    // tests see which operations lock.
    static std::uint64_t timesTaken();

private:
    bool ownsMutex_;
};
