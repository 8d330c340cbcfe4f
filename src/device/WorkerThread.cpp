#include "device/WorkerThread.h"

#include <pthread.h>

WorkerThread::WorkerThread(const char* name) : name_(name) {}

WorkerThread::~WorkerThread() {
    Stop();
}

bool WorkerThread::Start(std::function<void()> run, const std::function<void()>& onStart) {
    std::lock_guard lock(mutex_);
    if (running_ || stopping_)
        return false;
    // A thread that ended by itself has done so under this lock and does
    // nothing after that: joining it is immediate.
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    if (onStart)
        onStart();
    thread_ = std::thread([this, run = std::move(run)] {
        pthread_setname_np(pthread_self(), name_);
        run();
    });
    return true;
}

void WorkerThread::Wake() {
    { std::lock_guard lock(mutex_); } // a waiter is either before its check or asleep
    wake_.notify_all();
}

void WorkerThread::Stop(const std::function<void()>& unblock) {
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ending = std::move(thread_);
    }
    wake_.notify_all();
    if (!ending.joinable())
        return;
    if (unblock)
        unblock();
    ending.join();
}
