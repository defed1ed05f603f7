#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GameEngine2D {

// Runs the disk writes of recorded frames on threads of their own, one after
// another in the order they were handed over, so that the frame loop only
// reads the pixels back. A frame may come in two steps: its encoding, which
// runs beside the encoding of the frames around it, and its write, which
// runs in order like any job. The queue is bounded: a caller that hands over
// frames faster than they are written waits, and memory cannot run away.
// A failed write (or encoding) is kept until the owner takes it; the frames
// queued behind it are dropped, as a loop that stops at the failure would
// never have saved them.
class FrameWriter {
public:
    using Job = std::function<void()>;
    // Returns the write of what it encoded.
    using Encoding = std::function<Job()>;
    static constexpr std::size_t DefaultCapacity = 4;
    // Threads that may encode at once.
    static constexpr std::size_t Threads = 2;

    // capacity: how many frames may wait besides the one being written (at
    // least 1). The threads start with the first frame.
    explicit FrameWriter(std::size_t capacity = DefaultCapacity);
    // Writes what is queued, then ends the threads; a failure not taken by
    // then is dropped.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues a job, waiting while the queue is full. Dropped while a failure
    // waits to be taken. Throws Common::IllegalArgument for an empty job.
    void Add(Job job);
    // The same for a frame in two steps; an encoding that returns no write
    // counts as a failure.
    void AddEncoding(Encoding encoding);
    // Returns when every queued job has been run (or dropped).
    void Wait();
    // The message of the failure not yet taken, else empty; the writer then
    // runs jobs again.
    std::string TakeError();

private:
    struct Frame {
        Encoding encoding;
        Job write;
        bool started = false;
        bool encoded = false;
        std::string failure;
    };

    void Loop();
    // Runs a step; the failure's message, or empty.
    static std::string Run(const std::function<void()>& step);

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Handed over and not yet written, in order.
    std::deque<std::shared_ptr<Frame>> queue_;
    std::size_t encoding_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::string error_;
    std::vector<std::thread> threads_;
};

}  // namespace GameEngine2D
