#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The life of one worker thread: started once (or again after it ended by
// itself), woken to look at its conditions, asleep until a condition or a
// deadline, stopped for good and joined. The workers (input listener,
// playback, LED preview) keep only their own loop and state.
class WorkerThread {
public:
    using Clock = std::chrono::steady_clock;

    // `name` is the thread's name as tools show it (at most 15 characters).
    explicit WorkerThread(const char* name);
    ~WorkerThread(); // stops and joins
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `run` on a new thread unless one is running or Stop was called;
    // `onStart` runs first, under the lock EndIf decides under. Whether a
    // thread was started.
    bool Start(std::function<void()> run, const std::function<void()>& onStart = {});
    // Every wait of the thread looks at its condition again.
    void Wake();
    // Ends the thread for good and waits for it. `unblock` is called once the
    // stop is decided, for a thread blocked outside its waits (in a read).
    void Stop(const std::function<void()>& unblock = {});

    // --- On the worker thread. ---
    // Sleeps until `done()` holds (looked at under the lock), Stop is called
    // or `deadline` passes. False when the thread must end.
    template <typename Done>
    bool WaitUntil(Clock::time_point deadline, Done done) {
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, deadline, [&] { return stopping_ || done(); });
        return !stopping_;
    }
    template <typename Done>
    bool Wait(Done done) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || done(); });
        return !stopping_;
    }
    bool SleepUntil(Clock::time_point deadline) {
        return WaitUntil(deadline, [] { return false; });
    }
    // Whether the thread must return now: Stop was called or `mustEnd()`
    // holds. Decided under the lock Start takes, so a start either finds the
    // thread still running or finds it ended and starts another; `onEnd`
    // runs under that lock when the thread ends.
    template <typename MustEnd, typename OnEnd>
    bool EndIf(MustEnd mustEnd, OnEnd onEnd) {
        std::lock_guard lock(mutex_);
        if (!stopping_ && !mustEnd())
            return false;
        running_ = false;
        onEnd();
        return true;
    }

private:
    const char* name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
