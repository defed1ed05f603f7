#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace GameEngine2D {

// Runs the disk writes of recorded frames on a thread of its own, one after
// another in the order they were handed over, so that the frame loop only
// reads the pixels back. The queue is bounded: a caller that hands over
// frames faster than they are written waits, and memory cannot run away.
// A failed write is kept until the owner takes it; the frames queued behind
// it are dropped, as a loop that stops at the failure would never have
// saved them.
class FrameWriter {
public:
    using Job = std::function<void()>;
    static constexpr std::size_t DefaultCapacity = 4;

    // capacity: how many jobs may wait besides the one being written (at
    // least 1). The thread starts with the first job.
    explicit FrameWriter(std::size_t capacity = DefaultCapacity);
    // Writes what is queued, then ends the thread; a failure not taken by
    // then is dropped.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues a job, waiting while the queue is full. Dropped while a failure
    // waits to be taken. Throws Common::IllegalArgument for an empty job.
    void Add(Job job);
    // Returns when every queued job has been run (or dropped).
    void Wait();
    // The message of the failure not yet taken, else empty; the writer then
    // runs jobs again.
    std::string TakeError();

private:
    void Loop();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::string error_;
    std::thread thread_;
};

}  // namespace GameEngine2D
