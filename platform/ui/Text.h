// Text: a line of overlay text. Data only; the UI renderer draws it.
#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Object.h"

namespace engine::ui {

class Text : public Component {
 public:
  std::string text;
  Color color = Color::White();
};

}  // namespace engine::ui
