/*
 * Collects a graphic's triangles into a draw list, moving each vertex from local units to screen
 * pixels on the way. SetClip, Begin and BeginGradient only edit a pending command. The next
 * AddTriangle compares it with the last command written and opens a new one if they differ, so
 * state that no triangle follows leaves nothing behind.
 */
#include "platform/ui/Graphic.h"

namespace engine::ui {

namespace {

bool SameKind(const DrawCommand2D& a, const DrawCommand2D& b) {
  if (a.texture != b.texture || a.mode != b.mode || a.softness != b.softness) return false;
  for (int i = 0; i < 4; ++i)
    if (a.clip[i] != b.clip[i]) return false;
  // Begin leaves old gradient keys in the pending command, so they are compared only when the mode
  // uses them.
  if (a.mode == DrawMode2D::Gradient) {
    for (int i = 0; i < 2; ++i)
      if (!(a.gradientColors[i] == b.gradientColors[i]) || a.gradientTimes[i] != b.gradientTimes[i])
        return false;
  }
  return true;
}

}  // namespace

RectTransform* Graphic::rectTransform() const {
  return dynamic_cast<RectTransform*>(transform());
}

void GeometrySink::SetClip(const float clip[4]) {
  for (int i = 0; i < 4; ++i) pending_.clip[i] = clip[i];
  pendingOpen_ = true;
}

void GeometrySink::Begin(const Texture* texture, DrawMode2D mode) {
  pending_.texture = texture;
  pending_.mode = mode;
  pendingOpen_ = true;
}

void GeometrySink::BeginGradient(const Texture* texture, const Color colors[2],
                                 const float times[2]) {
  pending_.texture = texture;
  pending_.mode = DrawMode2D::Gradient;
  for (int i = 0; i < 2; ++i) {
    pending_.gradientColors[i] = colors[i];
    pending_.gradientTimes[i] = times[i];
  }
  pendingOpen_ = true;
}

uint32_t GeometrySink::AddVertex(glm::vec2 local, glm::vec2 uv, Color color) {
  // The matrix is applied at once, so SetTransform must come before the vertices it is meant for.
  const glm::vec4 p = matrix_ * glm::vec4(local, 0.0f, 1.0f);
  out_.vertices.push_back({glm::vec2(p.x, p.y), uv, color});
  return static_cast<uint32_t>(out_.vertices.size() - 1);
}

void GeometrySink::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  if (pendingOpen_) {
    pendingOpen_ = false;
    // The first triangle always passes here, because pendingOpen_ starts true; back() below relies
    // on that.
    if (out_.commands.empty() || !SameKind(out_.commands.back(), pending_)) {
      DrawCommand2D command = pending_;
      command.firstIndex = static_cast<uint32_t>(out_.indices.size());
      command.indexCount = 0;
      out_.commands.push_back(command);
    }
  }
  out_.indices.push_back(a);
  out_.indices.push_back(b);
  out_.indices.push_back(c);
  out_.commands.back().indexCount += 3;
}

void GeometrySink::AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                           Color color) {
  const uint32_t a = AddVertex(min, uvMin, color);
  const uint32_t b = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
  const uint32_t c = AddVertex(max, uvMax, color);
  const uint32_t d = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
  // Both triangles share the diagonal from min to max and wind the same way.
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

}  // namespace engine::ui
