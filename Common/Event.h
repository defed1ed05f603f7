#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Common/Error.h"

namespace Common {

// One subscription: who subscribed (owner), which of its reactions (tag) and
// the callable. Two handlers are the same when owner and tag are equal, so a
// subscriber can remove what it added without keeping the callable around.
template <typename... Args>
class EventHandler {
public:
    using Function = std::function<void(Args...)>;

    EventHandler(const void* owner, std::string tag, Function function)
        : owner_(owner), tag_(std::move(tag)), function_(std::move(function)) {
        if (!function_) throw IllegalArgument("handler");
    }

    // A method of an object; its identity is the object and the method.
    template <typename T>
    EventHandler(T* object, void (T::*method)(Args...))
        : EventHandler(object, MethodTag(method), [object, method](Args... args) { (object->*method)(args...); }) {
        if (object == nullptr || method == nullptr) throw IllegalArgument("handler");
    }

    const void* Owner() const { return owner_; }
    const std::string& Tag() const { return tag_; }
    bool SameAs(const EventHandler& other) const { return owner_ == other.owner_ && tag_ == other.tag_; }

    void operator()(Args... args) const { function_(args...); }

    // A tag that tells methods apart: the method pointer's type and bytes.
    template <typename M>
    static std::string MethodTag(M method) {
        std::string tag = typeid(M).name();
        tag += '#';
        tag.append(reinterpret_cast<const char*>(&method), sizeof(method));
        return tag;
    }

private:
    const void* owner_;
    std::string tag_;
    Function function_;
};

template <typename... Args>
class Event;

// The subscribe-only view of an event, handed out to subscribers.
template <typename... Args>
class EventAddHandler {
public:
    using Handler = EventHandler<Args...>;
    using Function = typename Handler::Function;

    explicit EventAddHandler(Event<Args...>& owner) : owner_(owner) {}
    EventAddHandler(const EventAddHandler&) = delete;
    EventAddHandler& operator=(const EventAddHandler&) = delete;

    void Add(const Handler& handler) { owner_.AddHandler(handler); }
    void Add(const void* owner, std::string tag, Function function) {
        owner_.AddHandler(Handler(owner, std::move(tag), std::move(function)));
    }
    template <typename T>
    void Add(T* object, void (T::*method)(Args...)) { owner_.AddHandler(Handler(object, method)); }

    void Remove(const Handler& handler) { owner_.RemoveHandler(handler); }
    void Remove(const void* owner, const std::string& tag) { owner_.RemoveHandler(owner, tag); }
    template <typename T>
    void Remove(T* object, void (T::*method)(Args...)) { owner_.RemoveHandler(object, Handler::MethodTag(method)); }

    int Count() const { return owner_.HandlerCount(); }

private:
    Event<Args...>& owner_;
};

// A multicast event. Handlers run in the order of their latest attachment;
// one attached during a firing runs from the next firing on; one detached
// during a firing is not called any more. Firing may nest and may throw: the
// event stays usable either way.
template <typename... Args>
class Event {
public:
    using Handler = EventHandler<Args...>;
    using Function = typename Handler::Function;

    Event() : state_(std::make_shared<State>()), view_(*this) {}
    // The view points back at this event: it cannot move.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventAddHandler<Args...>& GetAddHandler() { return view_; }

    void AddHandler(const Handler& handler) {
        auto entry = std::make_shared<const Handler>(handler);
        state_->listed.push_back(entry);
        if (state_->firingDepth > 0) {
            state_->queued.push_back(entry);
        } else if (FindSlot(handler) == kNotFound) {
            state_->slots.push_back(entry);
        }
    }
    void AddHandler(const void* owner, std::string tag, Function function) {
        AddHandler(Handler(owner, std::move(tag), std::move(function)));
    }
    template <typename T>
    void AddHandler(T* object, void (T::*method)(Args...)) { AddHandler(Handler(object, method)); }

    void RemoveHandler(const void* owner, const std::string& tag) {
        Detach(owner, tag);
        auto& listed = state_->listed;
        for (auto it = listed.begin(); it != listed.end(); ++it) {
            if ((*it)->Owner() == owner && (*it)->Tag() == tag) {
                listed.erase(it);
                break;
            }
        }
    }
    void RemoveHandler(const Handler& handler) { RemoveHandler(handler.Owner(), handler.Tag()); }
    template <typename T>
    void RemoveHandler(T* object, void (T::*method)(Args...)) { RemoveHandler(object, Handler::MethodTag(method)); }

    void RemoveAllHandlers() {
        auto listed = std::move(state_->listed);
        state_->listed.clear();
        for (const auto& entry : listed) Detach(entry->Owner(), entry->Tag());
    }

    // Every add counts, duplicates included, also while still queued.
    int HandlerCount() const { return static_cast<int>(state_->listed.size()); }

    void Fire(Args... args) {
        // Keeps the state alive even if a handler destroys this event.
        std::shared_ptr<State> state = state_;
        FiringGuard guard(*state);
        for (std::size_t i = 0; i < state->slots.size(); ++i) {
            // Held here so that a handler removing itself is not destroyed mid-call.
            std::shared_ptr<const Handler> handler = state->slots[i];
            if (handler) (*handler)(args...);
        }
    }

private:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    struct State {
        std::vector<std::shared_ptr<const Handler>> slots;   // attached; null = detached
        std::vector<std::shared_ptr<const Handler>> queued;  // attached during a firing
        std::vector<std::shared_ptr<const Handler>> listed;  // every add, in call order
        int firingDepth = 0;
    };

    // Ends a firing however it ends; the outermost one tidies up and attaches
    // what was queued, skipping handlers attached meanwhile.
    class FiringGuard {
    public:
        explicit FiringGuard(State& state) : state_(state) { ++state_.firingDepth; }
        FiringGuard(const FiringGuard&) = delete;
        FiringGuard& operator=(const FiringGuard&) = delete;
        ~FiringGuard() {
            if (--state_.firingDepth > 0) return;
            auto& slots = state_.slots;
            std::erase(slots, nullptr);
            auto queued = std::move(state_.queued);
            state_.queued.clear();
            for (auto& entry : queued) {
                bool attached = false;
                for (const auto& slot : slots) {
                    if (slot->SameAs(*entry)) {
                        attached = true;
                        break;
                    }
                }
                if (!attached) slots.push_back(std::move(entry));
            }
        }

    private:
        State& state_;
    };

    std::size_t FindSlot(const Handler& handler) const {
        const auto& slots = state_->slots;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] && slots[i]->SameAs(handler)) return i;
        }
        return kNotFound;
    }

    // Stops firing the handler: its slot is emptied at once and it is taken
    // out of the queue of a running firing.
    void Detach(const void* owner, const std::string& tag) {
        for (auto& slot : state_->slots) {
            if (slot && slot->Owner() == owner && slot->Tag() == tag) {
                slot.reset();
                break;
            }
        }
        std::erase_if(state_->queued, [&](const std::shared_ptr<const Handler>& entry) {
            return entry->Owner() == owner && entry->Tag() == tag;
        });
    }

    std::shared_ptr<State> state_;
    EventAddHandler<Args...> view_;
};

}  // namespace Common
