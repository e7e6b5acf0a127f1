// GenericSingletonClass<T>: the base of the five managers that live for the whole run. Each is
// reached through T::Instance(), survives every scene reload, and the copies a reloaded scene
// brings along remove themselves when created.
#pragma once

#include "platform/World.h"

namespace TintoryGame::Managers {

template <class T>
class GenericSingletonClass : public engine::Component {
 public:
  // The registered instance; finds an active one in the scene or creates one. Never null while
  // a world exists.
  static T* Instance() {
    if (T* registered = instance.Get()) return registered;
    if (T* found = engine::FindObjectOfType<T>()) {
      instance = found;
      return found;
    }
    engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName(typeid(T)));
    return go->AddComponent<T>();  // its Awake registers it
  }

  // The registered instance, or null; never creates one.
  static T* Existing() { return instance.Get(); }

  // True for the instance that the rest of the game sees; false on a duplicate that is on its
  // way out (a duplicate still gets its OnEnable before it goes).
  bool IsRegisteredInstance() const { return instance.Get() == this; }

 protected:
  // Registration. A component that the lookup above registered before its own Awake ran is
  // the instance already and must stay; only a different registered instance makes this one a
  // duplicate.
  void Awake() override {
    T* registered = instance.Get();
    if (registered && registered != this) {
      engine::Destroy(gameObject());
      return;
    }
    instance = static_cast<T*>(this);
    engine::DontDestroyOnLoad(gameObject());
  }

 private:
  static inline engine::Ref<T> instance;
};

}  // namespace TintoryGame::Managers
