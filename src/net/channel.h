#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// An unbounded first-in-first-out channel between threads. Senders are cheap to copy (one per worker); there is
// one receiver. Sending never blocks; once the receiver is gone a send fails and hands the value back. A channel may
// carry a notifier for a receiver that waits on something other than the channel (the UI thread waits for window
// events): a send that finds the queue empty calls it after queueing. Sends onto a non-empty queue do not, as the
// receiver has news waiting already; it must take everything, or come back by itself for what it left.
namespace vc::net {

template <class T>
class Channel {
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<T> queue;
        std::size_t senders = 0;
        bool receiver_alive = true;
        void (*notify)() = nullptr;  // never changes after make()
    };

public:
    class Sender {
    public:
        Sender(const Sender& other) : state_(other.state_) { attach(); }
        Sender& operator=(const Sender& other) {
            if (this != &other) {
                detach();
                state_ = other.state_;
                attach();
            }
            return *this;
        }
        Sender(Sender&& other) noexcept = default;
        Sender& operator=(Sender&& other) noexcept {
            if (this != &other) {
                detach();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Sender() { detach(); }

        // Nothing on success; the value itself when the receiver is gone.
        std::optional<T> send(T value) {
            bool was_empty = false;
            {
                std::lock_guard lock(state_->mutex);
                if (!state_->receiver_alive) return std::optional<T>(std::move(value));
                was_empty = state_->queue.empty();
                state_->queue.push_back(std::move(value));
            }
            state_->ready.notify_one();
            if (was_empty && state_->notify != nullptr) state_->notify();
            return std::nullopt;
        }

    private:
        friend class Channel;
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) { attach(); }
        void attach() {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
        void detach() {
            if (!state_) return;
            {
                std::lock_guard lock(state_->mutex);
                --state_->senders;
            }
            state_->ready.notify_all();
            state_.reset();
        }
        std::shared_ptr<State> state_;
    };

    class Receiver {
    public:
        Receiver(const Receiver&) = delete;
        Receiver& operator=(const Receiver&) = delete;
        Receiver(Receiver&&) noexcept = default;
        // The replaced channel closes as if its receiver had been dropped.
        Receiver& operator=(Receiver&& other) noexcept {
            if (this != &other) {
                close();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Receiver() { close(); }

        // The oldest value, without waiting; nothing when the queue is empty.
        std::optional<T> try_receive() {
            std::lock_guard lock(state_->mutex);
            return pop();
        }

        // Waits for the oldest value; nothing once the queue is empty and every sender is gone.
        std::optional<T> receive() {
            std::unique_lock lock(state_->mutex);
            state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
            return pop();
        }

        // Every sender is gone, so nothing more can arrive after what is queued.
        bool disconnected() const {
            std::lock_guard lock(state_->mutex);
            return state_->senders == 0;
        }

    private:
        friend class Channel;
        explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
        void close() {
            if (!state_) return;
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->queue.clear();
        }
        std::optional<T> pop() {
            if (state_->queue.empty()) return std::nullopt;
            std::optional<T> value(std::move(state_->queue.front()));
            state_->queue.pop_front();
            return value;
        }
        std::shared_ptr<State> state_;
    };

    static std::pair<Sender, Receiver> make(void (*notify)() = nullptr) {
        auto state = std::make_shared<State>();
        state->notify = notify;
        return {Sender(state), Receiver(state)};
    }
};

}  // namespace vc::net
