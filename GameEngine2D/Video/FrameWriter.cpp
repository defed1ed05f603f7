#include "GameEngine2D/Video/FrameWriter.h"

#include <exception>
#include <utility>

#include "Common/Error.h"

namespace GameEngine2D {

namespace {

constexpr const char* UnknownFailure = "unknown error while writing a frame";

}  // namespace

FrameWriter::FrameWriter(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

void FrameWriter::Add(Job job) {
    if (!job) throw Common::IllegalArgument("FrameWriter: job is empty");
    // Nothing to encode: the job is the write.
    AddEncoding([job = std::move(job)]() mutable { return std::move(job); });
}

void FrameWriter::AddEncoding(Encoding encoding) {
    if (!encoding) throw Common::IllegalArgument("FrameWriter: job is empty");
    std::unique_lock<std::mutex> lock(mutex_);
    if (threads_.empty()) {
        for (std::size_t i = 0; i < Threads; ++i) threads_.emplace_back([this] { Loop(); });
    }
    // The frame being written does not count as waiting.
    changed_.wait(lock, [this] { return failed_ || queue_.size() - (writing_ ? 1 : 0) < capacity_; });
    if (failed_) return;
    auto frame = std::make_shared<Frame>();
    frame->encoding = std::move(encoding);
    queue_.push_back(std::move(frame));
    changed_.notify_all();
}

void FrameWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !writing_ && encoding_ == 0; });
}

std::string FrameWriter::TakeError() {
    std::lock_guard<std::mutex> lock(mutex_);
    failed_ = false;
    return std::exchange(error_, std::string());
}

std::string FrameWriter::Run(const std::function<void()>& step) {
    try {
        step();
        return std::string();
    } catch (const std::exception& e) {
        return *e.what() ? e.what() : UnknownFailure;
    } catch (...) {
        return UnknownFailure;
    }
}

void FrameWriter::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        std::shared_ptr<Frame> next;
        const auto writable = [this] { return !writing_ && !queue_.empty() && queue_.front()->encoded; };
        changed_.wait(lock, [&] {
            if (writable()) return true;
            for (const auto& frame : queue_) {
                if (!frame->started) return true;
            }
            return stopping_ && queue_.empty();
        });
        if (writable()) {
            // The oldest frame is encoded: written next, by one thread at a time.
            const std::shared_ptr<Frame> frame = queue_.front();
            writing_ = true;
            std::string failure = frame->failure;
            lock.unlock();
            if (failure.empty()) failure = Run(frame->write);
            frame->write = nullptr;  // the bytes go before the next frame is taken
            lock.lock();
            writing_ = false;
            if (!failure.empty() && !failed_) {
                failed_ = true;
                error_ = failure;
                queue_.clear();
            } else if (!queue_.empty() && queue_.front() == frame) {
                queue_.pop_front();
            }
            changed_.notify_all();
            continue;
        }
        for (const auto& frame : queue_) {
            if (!frame->started) {
                next = frame;
                break;
            }
        }
        if (!next) return;  // stopping, and everything is written
        next->started = true;
        ++encoding_;
        lock.unlock();
        Job write;
        std::string failure = Run([&] { write = next->encoding(); });
        if (failure.empty() && !write) failure = UnknownFailure;
        next->encoding = nullptr;  // the pixels go as soon as they are encoded
        lock.lock();
        next->write = std::move(write);
        next->failure = std::move(failure);
        next->encoded = true;
        --encoding_;
        changed_.notify_all();
    }
}

}  // namespace GameEngine2D
