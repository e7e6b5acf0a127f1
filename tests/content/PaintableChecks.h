// Checks shared by the tests of paintable objects, in the real scene: what makes a template
// paintable, which texels a drag can reach from the painting camera, and painting by dragging.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/painting/MousePainter.h"
#include "platform/Input.h"
#include "platform/painting/PaintSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace paintable {

// The sweeps over every object or level take each case on the plain build. Under
// AddressSanitizer a case costs some twenty times as much and runs the same code on other data,
// so there a sweep takes one case in three, which keeps the sanitizer job within CI's time.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr size_t kSweepStride = 3;
#else
inline constexpr size_t kSweepStride = 1;
#endif
template <class T>
std::vector<T> Sweep(const std::vector<T>& all) {
  std::vector<T> out;
  for (size_t i = 0; i < all.size(); i += kSweepStride) out.push_back(all[i]);
  return out;
}

using harness::Game;
using TintoryGame::MousePainter;

// A stroke reaches texels within the brush's radius of the hit; count a little less.
inline constexpr float kReach = 0.1f;

inline void SkipToPainting(Game& game) {
  game.lm()->SkipMixing();
  ASSERT_TRUE(game.RunUntil([&] { return MousePainter::Instance()->paintingEnabled; }, 6.0));
}

// Texels of `object`'s paint texture that a drag can paint from the main camera: the ray through
// the texel's place (with the finger, brushYOffset below it, still on the screen) meets the object
// there. Turning objects are looked at from `turns` yaws and the texels of all of them count.
inline std::vector<bool> Reachable(engine::GameObject* object, int turns) {
  engine::Camera* cam = engine::Camera::main();
  auto* surface = object->GetComponent<engine::PaintSurface>();
  const std::string material = surface->materialNames().front();
  auto map = surface->GetTexelMap(material);
  const float offset =
      MousePainter::Instance()->brushOffsetCoef * static_cast<float>(engine::Screen::height());
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  std::vector<bool> reached(static_cast<size_t>(map->width() * map->height()), false);
  const glm::vec3 yaw0 = object->transform()->eulerAngles();
  for (int turn = 0; turn < turns; ++turn) {
    object->transform()->SetEulerAngles(yaw0 + glm::vec3(0.0f, 360.0f * turn / turns, 0.0f));
    for (int y = 0; y < map->height(); ++y)
      for (int x = 0; x < map->width(); ++x) {
        glm::vec3 local;
        const size_t i = static_cast<size_t>(y * map->width() + x);
        if (reached[i] || !map->PositionOf(x, y, local)) continue;
        const glm::vec3 world = object->transform()->TransformPoint(local);
        const glm::vec3 screen = cam->WorldToScreenPoint(world);
        if (screen.z <= 0.0f || screen.x < 0.0f || screen.x > w || screen.y < offset ||
            screen.y > h) {
          continue;
        }
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(cam->ScreenPointToRay({screen.x, screen.y}), hit)) {
          continue;
        }
        reached[i] =
            hit.collider->gameObject() == object && glm::distance(hit.point, world) < kReach;
      }
  }
  object->transform()->SetEulerAngles(yaw0);
  return reached;
}

// The share of all texels that are reachable (and inside the mask, when there is one).
inline float ReachableShare(const std::vector<bool>& reached, const engine::Texture* mask) {
  engine::DrawDeferred(mask);  // masks are worked out when first read
  size_t n = 0;
  for (size_t i = 0; i < reached.size(); ++i)
    n += reached[i] && (!mask || !(mask->Texel(i) == engine::Color::Clear()));
  return static_cast<float>(n) / static_cast<float>(reached.size());
}

inline float MaskShare(const engine::Texture& mask) {
  engine::DrawDeferred(&mask);
  size_t n = 0;
  for (const engine::Color& c : mask.GetPixels()) n += !(c == engine::Color::Clear());
  return static_cast<float>(n) / static_cast<float>(mask.texelCount());
}

// What makes a template paintable by the game.
inline void ExpectPaintable(engine::GameObject* root, const engine::Texture* mask) {
  auto* filter = root->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  const auto& mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->triangleCount(), 0);
  EXPECT_EQ(mesh->uv().size(), mesh->positions().size()) << "uv on every vertex";
  for (const glm::vec2& uv : mesh->uv()) {
    ASSERT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f);
  }
  ASSERT_NE(root->GetComponent<engine::MeshCollider>(), nullptr);
  auto* renderer = root->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterial()->shader, "Paintable");
  auto* surface = root->GetComponent<engine::PaintSurface>();
  ASSERT_NE(surface, nullptr);
  const engine::Texture* main = surface->GetMainTexture(renderer->sharedMaterial()->name);
  ASSERT_NE(main, nullptr);
  if (mask) {
    EXPECT_EQ(mask->width, main->width);
    EXPECT_EQ(mask->height, main->height);
  }
  // Every texel has a place on the object: none is lost to the divisor.
  auto map = surface->GetTexelMap(renderer->sharedMaterial()->name);
  EXPECT_GE(static_cast<float>(map->mappedTexelCount()),
            0.97f * static_cast<float>(main->width * main->height));
}

// Drags the finger in rows over the object's screen rectangle (the paint point sits brushYOffset
// above the finger) until painting completes or the time runs out.
inline bool PaintByDragging(Game& game, engine::GameObject* object, double maxSeconds) {
  engine::Camera* cam = engine::Camera::main();
  const engine::Bounds b = object->GetComponent<engine::MeshRenderer>()->bounds();
  const float offset =
      MousePainter::Instance()->brushOffsetCoef * static_cast<float>(engine::Screen::height());
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p = b.center + b.extents * glm::vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1,
                                                         corner & 4 ? 1 : -1);
    const glm::vec3 sp = cam->WorldToScreenPoint(p);
    x0 = std::min(x0, sp.x), x1 = std::max(x1, sp.x), y0 = std::min(y0, sp.y),
    y1 = std::max(y1, sp.y);
  }
  auto& in = game.world().input();
  in.PointerDown({x0, y0 - offset});
  const int rows = 24, perRow = 30;
  for (int f = 0; f < static_cast<int>(maxSeconds * 60) && !game.lm()->PaintingComplete(); ++f) {
    const int row = (f / perRow) % rows;
    const float along = static_cast<float>(f % perRow) / (perRow - 1);
    const float x = (f / perRow) % 2 == 0 ? x0 + (x1 - x0) * along : x1 - (x1 - x0) * along;
    in.PointerMove({x, y0 + (y1 - y0) * static_cast<float>(row) / (rows - 1) - offset});
    game.Step();
  }
  in.PointerUp({x0, y0 - offset});
  game.Step(2);
  return game.lm()->PaintingComplete();
}

}  // namespace paintable
