// LevelPanel: the holder of the level caption and the colour widgets of one level panel. The
// scene has two: a plain one and one with the colour bar, sliders and object icon; the HUD picks
// one by build type when it is created and copies its parts.
#pragma once

#include "platform/Object.h"

namespace engine::ui {
class Text;
class Image;
class Slider;
}  // namespace engine::ui

namespace TintoryGame::UI {

class LevelPanel : public engine::Component {
 public:
  // Set by the scene assembly. A plain panel may leave the colour parts empty as long as build
  // type 3 (the only one that uses them) never runs with it.
  engine::ui::Text* curLevelText = nullptr;   // level caption
  engine::ui::Image* colorBar = nullptr;      // two-colour gradient; its parent is the bar's frame
  engine::ui::Image* colorGoalBar = nullptr;  // goal-colour swatch
  engine::ui::Image* objectIcon = nullptr;    // icon of the object to paint
  engine::ui::Slider* curColorSlider = nullptr;
  engine::ui::Slider* targetColorSlider = nullptr;

  engine::ui::Text* CurLevelText() const { return curLevelText; }
  engine::ui::Image* ColorBar() const { return colorBar; }
  engine::ui::Image* ColorGoalBar() const { return colorGoalBar; }
  engine::ui::Image* ObjectIcon() const { return objectIcon; }
  engine::ui::Slider* CurColorSlider() const { return curColorSlider; }
  engine::ui::Slider* TargetColorSlider() const { return targetColorSlider; }
};

}  // namespace TintoryGame::UI
