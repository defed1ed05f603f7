/*
 * Runs queued write jobs on one worker thread, started by the first Add. A single mutex guards the
 * queue and the busy, stopping and failed flags, and one condition variable is notified on every
 * change. Add waits for room, Wait for an empty queue with no job running, and Loop for work. A
 * failing job clears the queue, and Add drops jobs until TakeError resets the flag. The destructor
 * sets stopping_ and joins, and the loop finishes queued jobs before returning.
 */
#include "GameEngine2D/Video/FrameWriter.h"

#include <exception>
#include <utility>

#include "Common/Error.h"

namespace GameEngine2D {

// A capacity of 0 becomes 1, so Add never waits for a queue that cannot hold anything.
FrameWriter::FrameWriter(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // The worker wakes, runs the remaining jobs, and only returns once stopping meets an empty
    // queue.
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FrameWriter::Add(Job job) {
    if (!job) throw Common::IllegalArgument("FrameWriter: job is empty");
    std::unique_lock<std::mutex> lock(mutex_);
    // The thread is created under the lock, so two concurrent Adds cannot both start one.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    // Also wakes on failure, so a producer blocked on a full queue is released when the queue is
    // cleared.
    changed_.wait(lock, [this] { return failed_ || queue_.size() < capacity_; });
    if (failed_) return;
    queue_.push_back(std::move(job));
    changed_.notify_all();
}

void FrameWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::string FrameWriter::TakeError() {
    std::lock_guard<std::mutex> lock(mutex_);
    failed_ = false;
    return std::exchange(error_, std::string());
}

void FrameWriter::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Popping frees a slot, so any Add waiting for room is woken.
        changed_.notify_all();
        // The job runs unlocked so Add, Wait and TakeError are not held up by a slow write.
        lock.unlock();
        std::string failure;
        bool ok = true;
        try {
            job();
        } catch (const std::exception& e) {
            ok = false;
            failure = e.what();
        } catch (...) {
            ok = false;
            failure = "unknown error while writing a frame";
        }
        job = nullptr;  // the pixels go before the next frame is taken
        // An exception whose what() is empty still leaves a non-empty message.
        if (!ok && failure.empty()) failure = "unknown error while writing a frame";
        lock.lock();
        busy_ = false;
        // Only the first failure is kept until TakeError; a later one in that time does not
        // overwrite it.
        if (!ok && !failed_) {
            failed_ = true;
            error_ = failure;
            queue_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace GameEngine2D
