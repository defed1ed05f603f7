/*
 * Checks FrameWriter, which runs the jobs handed to Add on a thread of its own, in the order they
 * were given. The constructor's number bounds how many jobs may wait, and Add blocks while that
 * many are waiting; Wait returns once every queued job has run. An exception thrown by a job is
 * kept as a message until TakeError returns it once, and jobs queued behind it or added before it
 * is taken are dropped. Destruction still runs what is queued, and an empty job is refused with
 * IllegalArgument.
 */
#include "GameEngine2D/Video/FrameWriter.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"

using GameEngine2D::FrameWriter;

namespace {

// What the jobs did, in the order they did it, from the writer's thread.
struct Journal {
    // Records the job number and the thread that ran it under the lock, because jobs run on the
    // writer's thread while the test reads.
    void Add(int job) {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(job);
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy taken under the lock, so the caller never reads the vector while a job
    // appends to it.
    std::vector<int> Done() {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
    std::mutex mutex;
    std::vector<int> done;
    std::vector<std::thread::id> threads;
};

TEST(FrameWriterTest, RunsEveryJobInOrderOffTheCallersThread) {
    Journal journal;
    FrameWriter writer(2);
    // 50 jobs go through a queue of 2, with every seventh one pausing 2 ms.
    for (int i = 0; i < 50; ++i) {
        writer.Add([&journal, i] {
            // An uneven pace, so that the queue fills and empties.
            if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            journal.Add(i);
        });
    }
    writer.Wait();
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(i);
    EXPECT_EQ(journal.Done(), expected);
    // No job ran on the test's own thread.
    for (const auto& id : journal.threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(writer.TakeError(), "");
}

TEST(FrameWriterTest, AFullQueueMakesTheCallerWait) {
    Journal journal;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    FrameWriter writer(2);
    // The first job blocks until release is set; the shared future is copied in, so the job holds
    // its own handle.
    writer.Add([&, released] {
        released.wait();
        journal.Add(0);
    });
    // The first job is being written (or about to be); two more may wait.
    writer.Add([&] { journal.Add(1); });
    writer.Add([&] { journal.Add(2); });
    std::atomic<bool> added{false};
    // A fourth Add from another thread must block, because the first job is held and the queue of
    // 2 is full.
    std::thread caller([&] {
        writer.Add([&] { journal.Add(3); });
        added = true;
    });
    // 100 ms gives an Add that does not block time to set added.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(added);
    release.set_value();
    caller.join();
    EXPECT_TRUE(added);
    writer.Wait();
    EXPECT_EQ(journal.Done(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(FrameWriterTest, AFailureIsKeptUntilTakenAndTheFramesBehindItAreDropped) {
    // Each case throws something different from the second job: only a Common::Error keeps its
    // text, while an empty what() or a thrown non-exception gives the fixed fallback message.
    const struct {
        const char* what;
        std::function<void()> fail;
        std::string message;
    } cases[] = {
        {"our error", [] { throw Common::Error("Fehler beim Schreiben von f10001.bmp"); },
         "Fehler beim Schreiben von f10001.bmp"},
        {"without a message", [] { throw std::runtime_error(""); }, "unknown error while writing a frame"},
        {"not an exception", [] { throw 42; }, "unknown error while writing a frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        FrameWriter writer(4);
        // Holding the first job makes sure the failing job and job 2 are both queued before
        // anything fails.
        writer.Add([&, released] {
            released.wait();
            journal.Add(0);
        });
        writer.Add(c.fail);
        writer.Add([&] { journal.Add(2); });
        release.set_value();
        writer.Wait();
        // Handed over after the failure: dropped too.
        writer.Add([&] { journal.Add(3); });
        writer.Wait();
        // Only job 0 ran; job 2, queued behind the failure, and job 3 were both dropped.
        EXPECT_EQ(journal.Done(), (std::vector<int>{0}));
        EXPECT_EQ(writer.TakeError(), c.message);
        // Reported once; then the writer works again.
        EXPECT_EQ(writer.TakeError(), "");
        writer.Add([&] { journal.Add(4); });
        writer.Wait();
        EXPECT_EQ(journal.Done(), (std::vector<int>{0, 4}));
    }
}

TEST(FrameWriterTest, DestructionWritesWhatIsQueued) {
    Journal journal;
    {
        // Eight slow jobs fill a queue of 8; leaving the block destroys the writer, which must
        // still run all of them.
        FrameWriter writer(8);
        for (int i = 0; i < 8; ++i) {
            writer.Add([&journal, i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                journal.Add(i);
            });
        }
    }
    EXPECT_EQ(journal.Done(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Nothing handed over: no thread, nothing to wait for.
    FrameWriter idle;
    idle.Wait();
    EXPECT_EQ(idle.TakeError(), "");
}

TEST(FrameWriterTest, AnEmptyJobIsRefused) {
    FrameWriter writer;
    // A default-constructed Job is empty.
    EXPECT_THROW(writer.Add(FrameWriter::Job()), Common::IllegalArgument);
}

}  // namespace
