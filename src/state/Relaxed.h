#pragma once
#include <atomic>

// A value shared between the window thread and the worker threads that is
// only ever read or written whole. It behaves like a plain T (copy, assign,
// convert), but every access is an atomic relaxed load or store, so a reader
// sees the old or the new value, never a torn one, and ThreadSanitizer agrees.
template <typename T>
class Relaxed {
public:
    constexpr Relaxed(T v = T{}) noexcept : value_(v) {}
    Relaxed(const Relaxed& other) noexcept : value_(other.load()) {}
    Relaxed& operator=(const Relaxed& other) noexcept {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T v) noexcept {
        store(v);
        return *this;
    }
    operator T() const noexcept { return load(); }

    T load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void store(T v) noexcept { value_.store(v, std::memory_order_relaxed); }

    // Read-modify-write for a value two threads may change: `next(old)` is
    // stored only if nobody stored in between, otherwise it is computed again
    // from the newer value. Returns the value stored.
    template <typename Next>
    T update(Next next) noexcept {
        T old = load();
        T changed = next(old);
        while (!value_.compare_exchange_weak(old, changed, std::memory_order_relaxed))
            changed = next(old);
        return changed;
    }

private:
    std::atomic<T> value_;
};
