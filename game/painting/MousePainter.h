// MousePainter: the paint controller of the painting stage (one per scene).
#pragma once

#include "platform/Object.h"
#include "platform/Ref.h"

namespace TintoryGame {

class MousePainter : public engine::Component {
 public:
  static MousePainter* Instance() { return instance.Get(); }

  bool paintingEnabled = false;
  bool bonusObjectPainted = false;

 protected:
  void Awake() override { instance = this; }

 private:
  static inline engine::Ref<MousePainter> instance;
};

}  // namespace TintoryGame
