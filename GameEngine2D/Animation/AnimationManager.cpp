/*
 * Turns the engine's raw tick counts into a scene clock. Each counted update adds the frame's
 * milliseconds to time_ and fires the tick event with the new total. Start zeroes the clock, and
 * the next update only takes a base reading. Pause stops updates from counting; Resume drops one
 * more update before counting again.
 */
#include "GameEngine2D/Animation/AnimationManager.h"

#include <chrono>
#include <exception>

#include "Common/Error.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

namespace {

// A tick count that went backwards (a wrapped difference above this) is a
// clock jump, not a frame of almost 50 days.
constexpr uint32_t kBackwardJump = 0x80000000u;

}  // namespace

void AnimationManager::Start() {
    running_ = true;
    firstTicks_ = 0;
    time_ = 0;
}

void AnimationManager::Pause() { running_ = false; }

void AnimationManager::Resume() {
    running_ = true;
    skipNext_ = true;
}

void AnimationManager::Update(uint32_t ticks) {
    try {
        if (!running_) return;
        // A base of 0 means none has been taken yet, so a reading of 0 is stored as 1.
        if (firstTicks_ == 0) {
            firstTicks_ = ticks == 0 ? 1u : ticks;
            lastTicks_ = firstTicks_;
            return;
        }
        if (skipNext_) {
            skipNext_ = false;
            return;
        }
        // Unsigned subtraction survives the counter wrapping: a last reading of 4294967290 and a
        // new one of 6 give 12.
        uint32_t delta = ticks - lastTicks_;
        if (delta > kBackwardJump) delta = 0;
        // A frame over 20 times the previous one is not taken and the frame time doubles instead,
        // so a 500 ms gap after 16 ms frames counts 32 ms; the 64-bit product cannot overflow.
        if (frameTime_ != 0 && static_cast<uint64_t>(delta) > 20ull * frameTime_) {
            Common::MyLog::Info("--- TIME --- TIME --- TIME --- TIME --- TIME --- TIME --- TIME --- TIME ---");
            frameTime_ = 2u * frameTime_;
        } else {
            frameTime_ = delta;
        }
        time_ += frameTime_;
        millis_ = time_ % 1000u;
        tick_.Fire(time_);
        lastTicks_ = ticks;
    } catch (const std::exception& e) {
        Common::MyLog::Info("Fehler in AnimationManager.Update");
        throw Common::Error(e.what());
    }
}

int AnimationManager::TickHandlerCount() const { return tick_.HandlerCount(); }

std::array<int, 3> AnimationManager::TimeOfDay() const {
    using namespace std::chrono;
    // One reading for all three parts, so they never straddle a second.
    const auto now = system_clock::now();
    const auto sinceMidnight = now - floor<days>(now);
    const auto secondsOfDay = duration_cast<seconds>(sinceMidnight).count();
    return {static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
            static_cast<int>(secondsOfDay % 60)};
}

}  // namespace GameEngine2D
