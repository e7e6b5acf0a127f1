// Object and Ref: every scene object and component is an Object with a life cell. A Ref is a
// weak reference through that cell: once the target is destroyed it reads as absent, so timed
// routines, delayed calls and persistent managers can outlive what they point to safely.
#pragma once

#include <memory>

namespace engine {

class Object {
 public:
  Object() : life_(std::make_shared<Object*>(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *life_ = nullptr; }

  bool IsAlive() const { return *life_ != nullptr; }  // false once destroyed (not just pending)
  const std::shared_ptr<Object*>& LifeCell() const { return life_; }

 private:
  friend class World;
  void MarkDead() { *life_ = nullptr; }  // the object is gone for everyone, memory or not

  std::shared_ptr<Object*> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {  // NOLINT: implicit, like assigning a reference
    if (target) cell_ = target->LifeCell();
  }

  T* Get() const { return cell_ && *cell_ ? ptr_ : nullptr; }  // nullptr when absent or destroyed
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() {
    ptr_ = nullptr;
    cell_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Object*> cell_;
};

}  // namespace engine
