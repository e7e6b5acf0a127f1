// The view stays clear: no brush stands in the mixing view, and while the object is painted the
// vessel's glass is out of its way on every phone shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameHarness.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "platform/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using harness::Game;
using harness::Profile;

namespace {

struct Shape {
  int w, h;
};
const Shape kShapes[] = {{540, 960}, {600, 1300}, {1080, 2400}};

struct Rect {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The screen rectangle of a renderer's box, cut to the screen; empty when none of it shows.
Rect OnScreen(const engine::Renderer& r) {
  const engine::Camera* cam = engine::Camera::main();
  const engine::Bounds b = r.bounds();
  Rect out;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec3 s = cam->WorldToScreenPoint(corner);
    if (s.z <= 0.0f) continue;
    out.x0 = std::min(out.x0, s.x);
    out.y0 = std::min(out.y0, s.y);
    out.x1 = std::max(out.x1, s.x);
    out.y1 = std::max(out.y1, s.y);
  }
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  out.x0 = std::max(out.x0, 0.0f);
  out.y0 = std::max(out.y0, 0.0f);
  out.x1 = std::min(out.x1, w);
  out.y1 = std::min(out.y1, h);
  return out;
}

// Drawn brush parts inside the view.
int BrushPartsInView(engine::GameObject* brush) {
  int n = 0;
  for (engine::MeshRenderer* r : brush->GetComponentsInChildren<engine::MeshRenderer>(true))
    if (r->enabled() && r->gameObject()->activeInHierarchy() && !OnScreen(*r).empty()) ++n;
  return n;
}

}  // namespace

TEST(ClearViewTest, NoBrushShowsWhileMixingTheTutorialLevelUntilItsPaintingBegins) {
  const int apple = harness::LevelNamed(3, "Apple");  // see-through, with the tutor brush
  Game game(Profile(3, apple));
  engine::Screen::SetSize(540, 960);
  game.Load();
  auto* lm = game.lm();
  ASSERT_TRUE(lm->tutorBrush->activeSelf());
  for (int f = 0; f < 120; ++f) {
    game.Step();
    ASSERT_EQ(BrushPartsInView(lm->tutorBrush), 0) << "frame " << f;
    ASSERT_EQ(BrushPartsInView(lm->brush->gameObject()), 0) << "frame " << f;
  }
  lm->SkipMixing();
  bool enabled = false;
  lm->brush->PaintingEnabled.Add([&] { enabled = true; });
  game.RunUntil([&] { return enabled; }, 6.0);
  ASSERT_TRUE(enabled);
  game.Step();
  EXPECT_GT(BrushPartsInView(lm->tutorBrush), 0);  // now it shows the stroke
}

TEST(ClearViewTest, TheGlassLeavesTheViewWhileTheObjectIsPainted) {
  for (Shape shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Game game(Profile(3, 4));
    engine::Screen::SetSize(shape.w, shape.h);
    game.Load();
    auto* lm = game.lm();
    auto* glass = lm->vessel->GetComponent<engine::MeshRenderer>();
    auto* object = lm->objectForPaint->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(glass, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(OnScreen(*glass).empty());  // seen while mixing
    lm->SkipMixing();
    game.RunUntil([] { return TintoryGame::MousePainter::Instance()->paintingEnabled; }, 6.0);
    ASSERT_TRUE(TintoryGame::MousePainter::Instance()->paintingEnabled);
    for (int f = 0; f < 120; ++f) {
      game.Step();
      const Rect g = OnScreen(*glass), o = OnScreen(*object);
      ASSERT_FALSE(o.empty());
      // Not only beside the object: no rim or haze of glass is left anywhere in the view.
      ASSERT_TRUE(g.empty()) << "frame " << f << ": glass " << g.x0 << "," << g.y0 << " " << g.x1
                             << "," << g.y1;
    }
  }
}
