// Event: a multicast list of handlers raised synchronously in subscription order.
// - A raise works on the list as it was when the raise began: handlers added or removed during a
//   raise do not disturb it (a removed one still runs in that raise, an added one does not).
// - Member handlers are removed by the same (object, method) pair they were added with; a
//   handler whose component has been destroyed is skipped, never called.
// - An empty event raises harmlessly, so callers need no null checks.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Ref.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  // Adds a free handler; the returned id removes it.
  uint64_t Add(Function fn) {
    Handler h;
    h.fn = std::move(fn);
    h.id = ++nextId_;
    Mutable().push_back(std::move(h));
    return nextId_;
  }

  // Adds obj->method; obj's destruction silences it.
  template <class C>
  void Add(C* obj, void (C::*method)(Args...)) {
    Handler h;
    h.fn = [obj, method](Args... a) { (obj->*method)(a...); };
    h.owner = obj;
    StoreKey(h, method);
    if constexpr (std::is_base_of_v<Object, C>) h.life = obj->LifeCell();
    h.id = ++nextId_;
    Mutable().push_back(std::move(h));
  }

  void Remove(uint64_t id) {
    auto& list = Mutable();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->id == id) {
        list.erase(it);
        return;
      }
    }
  }

  // Removes the last subscription of obj->method, as a delegate removal does.
  template <class C>
  void Remove(C* obj, void (C::*method)(Args...)) {
    Handler probe;
    StoreKey(probe, method);
    auto& list = Mutable();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (it->owner == obj && it->keySize == probe.keySize &&
          std::memcmp(it->key, probe.key, probe.keySize) == 0) {
        list.erase(std::next(it).base());
        return;
      }
    }
  }

  void Clear() { handlers_.reset(); }
  size_t Count() const { return handlers_ ? handlers_->size() : 0; }

  void Invoke(Args... args) const {
    if (!handlers_ || handlers_->empty()) return;
    std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;  // pins the list
    for (const Handler& h : *snapshot) {
      if (h.owner && h.life && *h.life == nullptr) continue;
      h.fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Handler {
    Function fn;
    const void* owner = nullptr;
    std::shared_ptr<Object*> life;
    unsigned char key[2 * sizeof(void*) + sizeof(void*)] = {};
    size_t keySize = 0;
    uint64_t id = 0;
  };

  template <class M>
  static void StoreKey(Handler& h, M method) {
    static_assert(sizeof(M) <= sizeof(h.key), "member pointer too large");
    std::memcpy(h.key, &method, sizeof(M));
    h.keySize = sizeof(M);
  }

  // Copy-on-write: a raise in progress keeps its own snapshot alive.
  std::vector<Handler>& Mutable() {
    if (!handlers_) {
      handlers_ = std::make_shared<std::vector<Handler>>();
    } else if (handlers_.use_count() > 1) {
      handlers_ = std::make_shared<std::vector<Handler>>(*handlers_);
    }
    return *handlers_;
  }

  std::shared_ptr<std::vector<Handler>> handlers_;
  uint64_t nextId_ = 0;
};

}  // namespace engine
