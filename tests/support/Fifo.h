#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

// A FIFO at a path where a file is expected. Finishes() runs an operation
// against it and reports whether it ended on its own; one that waits on the
// FIFO is then set free by opening the other end, so a fault fails the test
// instead of hanging it.
class Fifo {
public:
    explicit Fifo(std::string path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0644) == 0; }
    ~Fifo() { ::unlink(path_.c_str()); }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool made() const { return made_; }

    bool Finishes(const std::function<void()>& op,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto done = std::async(std::launch::async, op);
        if (done.wait_for(limit) == std::future_status::ready)
            return true;
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
                const int fd = ::open(path_.c_str(), flags | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
        return false;
    }

private:
    std::string path_;
    bool made_ = false;
};
