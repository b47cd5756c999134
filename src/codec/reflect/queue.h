#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/duration.h"
#include "codec/reflect/slice.h"
#include "codec/reflect/type.h"

namespace codec {
namespace internal {

template <typename T>
struct QueueState {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<T> elements;
  bool closed = false;
};

}  // namespace internal

// A handle to a queue between threads; copies share the queue. It is unbounded, so that decoding
// into it never waits. Any thread may call any member, but Send, Close, Receive and Drain need a
// queue that is not null.
template <typename T, ChanDir kDirection = ChanDir::kBoth>
class Queue {
 public:
  // The null queue.
  Queue() = default;

  // One end of a two-way queue.
  template <ChanDir kOther>
    requires(kOther == ChanDir::kBoth && kDirection != kOther)
  Queue(const Queue<T, kOther>& both)  // NOLINT(google-explicit-constructor): only narrows.
      : state_(both.state_) {}

  static Queue Make() {
    Queue queue;
    queue.state_ = std::make_shared<internal::QueueState<T>>();
    return queue;
  }

  bool is_null() const { return state_ == nullptr; }

  // The number of waiting elements.
  size_t size() const {
    if (is_null()) return 0;
    const std::lock_guard lock(state_->mutex);
    return state_->elements.size();
  }

  // False if the queue is closed.
  bool Send(T element) const
    requires(kDirection != ChanDir::kReceive)
  {
    const std::lock_guard lock(state_->mutex);
    if (state_->closed) return false;
    state_->elements.push_back(std::move(element));
    state_->changed.notify_all();
    return true;
  }

  // Refuses further elements. Those that wait can still be received.
  void Close() const
    requires(kDirection != ChanDir::kReceive)
  {
    const std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->changed.notify_all();
  }

  // Waits for the next element. Nothing once the queue is closed and empty.
  std::optional<T> Receive() const
    requires(kDirection != ChanDir::kSend)
  {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->closed || !state_->elements.empty(); });
    if (state_->elements.empty()) return std::nullopt;
    std::optional<T> element(std::in_place, std::move(state_->elements.front()));
    state_->elements.pop_front();
    return element;
  }

  // Takes what has arrived by the time that the queue is closed or `timeout` has passed. A
  // negative timeout never passes.
  Slice<T> Drain(base::Duration timeout) const
    requires(kDirection != ChanDir::kSend)
  {
    // The deadline of a longer wait could overflow the clock.
    constexpr base::Duration kForever = base::Duration::max() / 2;
    if (timeout < base::Duration::zero() || timeout > kForever) timeout = kForever;

    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, timeout, [&] { return state_->closed; });
    auto taken = Slice<T>::Make(state_->elements.size());
    std::move(state_->elements.begin(), state_->elements.end(), taken.begin());
    state_->elements.clear();
    return taken;
  }

  // Equal for handles to the same queue.
  const void* identity() const { return state_.get(); }
  bool operator==(const Queue&) const = default;

 private:
  template <typename, ChanDir>
  friend class Queue;

  std::shared_ptr<internal::QueueState<T>> state_;
};

}  // namespace codec
