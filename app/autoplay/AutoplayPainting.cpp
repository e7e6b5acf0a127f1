/*
 * Paints the object by dragging the finger over its screen rectangle in horizontal rows,
 * alternating direction. With the finger up, a call measures the object and presses at the start
 * of the next row; with it down, a call takes one step or lets go past the edge. Area, row, pass
 * and x stay in the attempt between calls.
 */
#include "app/autoplay/AutoplayInternal.h"

namespace TintoryApp {

namespace {

// The rectangle encloses the projected corners of the renderer's bounds, so it can be larger than
// the visible shape.
std::optional<ScreenArea> AreaOf(const engine::PaintSurface& surface, float brushRadius) {
  engine::Camera* camera = engine::Camera::main();
  const auto* renderer = surface.gameObject()->GetComponent<engine::MeshRenderer>();
  if (!camera || !renderer) return std::nullopt;
  const engine::Bounds b = renderer->bounds();
  ScreenArea area;
  area.lo = glm::vec2(1e9f);
  area.hi = glm::vec2(-1e9f);
  for (int i = 0; i < 8; ++i) {
    // The low three bits of i pick the signs: i = 5 gives +x, -y, +z.
    const glm::vec3 corner =
        b.center +
        b.extents * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    const glm::vec3 s = camera->WorldToScreenPoint(corner);
    if (s.z <= 0.0f) return std::nullopt;  // behind the camera: not on screen
    area.lo = glm::min(area.lo, glm::vec2(s));
    area.hi = glm::max(area.hi, glm::vec2(s));
  }
  const glm::vec3 c = camera->WorldToScreenPoint(b.center);
  // Projecting a point one brush radius to the camera's right gives that radius in pixels at the
  // object's depth.
  const glm::vec3 side =
      camera->WorldToScreenPoint(b.center + camera->transform()->right() * brushRadius);
  area.brushPixels = std::clamp(glm::distance(glm::vec2(c), glm::vec2(side)), 3.0f, 60.0f);
  const glm::vec2 screen(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
  // An object wholly off the left side gets 1 for both x values, and the size test below rejects
  // it.
  area.lo = glm::clamp(area.lo, glm::vec2(1.0f), screen - 1.0f);
  area.hi = glm::clamp(area.hi, glm::vec2(1.0f), screen - 1.0f);
  if (area.hi.x - area.lo.x < 1.0f || area.hi.y - area.lo.y < 1.0f) return std::nullopt;
  return area;
}

}  // namespace

void Autoplay::Impl::Paint(engine::World& w, LevelManager& lm) {
  Attempt& a = *attempt;
  engine::InputState& in = w.input();
  MousePainter* painter = MousePainter::Instance();
  const engine::PaintSurface* surface = painter ? painter->paintObject() : nullptr;
  if (!painter || !painter->paintingEnabled || !surface ||
      (lm.level->isBonusLevel && painter->bonusObjectPainted)) {
    finger.Up(in);
    return;
  }
  if (surface != a.surface) {
    a.surface = surface;
    a.row = a.pass = 0;
    finger.Up(in);
  }
  // The paint lands this far above the finger.
  const float offset = painter->brushOffsetCoef * static_cast<float>(engine::Screen::height());
  if (!finger.held()) {
    // A stroke starts: measure the object where it is now (carousels and turntables move).
    const std::optional<ScreenArea> area = AreaOf(*surface, painter->brush.scale);
    if (!area) return;
    a.area = *area;
    const float spacing = a.area.brushPixels;
    // A height of 100 at spacing 20 gives 6 rows; odd passes shift them up by 10.
    const int rows = std::max(1, static_cast<int>((a.area.hi.y - a.area.lo.y) / spacing) + 1);
    if (a.row >= rows) {
      a.row = 0;
      ++a.pass;
    }
    // Every other pass runs between the rows of the one before.
    const float y =
        a.area.lo.y + spacing * (static_cast<float>(a.row) + (a.pass % 2 == 1 ? 0.5f : 0.0f));
    const bool leftToRight = (a.row + a.pass) % 2 == 0;
    a.x = leftToRight ? a.area.lo.x : a.area.hi.x;
    // Counted before the press is tried, so a refused start moves on to the next row.
    ++a.row;
    const glm::vec2 at(a.x, y - offset);
    if (at.y < 1.0f || PressTarget(at)) return;  // off screen, or a button would take it
    finger.Down(in, at);
    return;
  }
  const float step = std::clamp(a.area.brushPixels, 4.0f, 24.0f);
  // The press already counted this row, so one is taken off to keep the direction chosen there.
  const bool leftToRight = (a.row - 1 + a.pass) % 2 == 0;
  a.x += leftToRight ? step : -step;
  if (a.x < a.area.lo.x || a.x > a.area.hi.x) {
    finger.Up(in);
    return;
  }
  finger.Move(in, {a.x, finger.at().y});
}

}  // namespace TintoryApp
