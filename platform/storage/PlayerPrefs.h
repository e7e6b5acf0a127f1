// PlayerPrefs: the key-value store the game uses, set once by the host (the executable opens it
// in the data directory; tests use a temporary one). Non-owning.
#pragma once

#include "platform/storage/KeyValueStore.h"

namespace engine {

class PlayerPrefs {
 public:
  static void Use(KeyValueStore* store) { Slot() = store; }
  static KeyValueStore* Store() { return Slot(); }  // nullptr when the host set none

 private:
  static KeyValueStore*& Slot() {
    static KeyValueStore* store = nullptr;
    return store;
  }
};

}  // namespace engine
