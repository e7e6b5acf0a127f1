// The objects of single levels, each put into a real level: a paintable template with line art, a
// texture laid out without mirrored or shared texels, a mask (on still objects) whose share a
// drag can reach from the painting camera, and a plain back-and-forth drag that completes it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "PaintableChecks.h"
#include "game/painting/MousePainter.h"
#include "platform/painting/PaintSurface.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using harness::Game;
using harness::Profile;
using TintoryGame::MousePainter;

namespace {

struct ObjectCase {
  std::string object;
  std::string mask;  // empty for turning objects: their whole surface comes round
  bool turning;
  float threshold;  // the painted share a level without a mask asks for
};

const std::vector<ObjectCase> kObjects = {
    {"obj_pear", "mask_pear", false, 0.0f},   {"obj_strawberry", "mask_strawberry", false, 0.0f},
    {"obj_lemon", "mask_lemon", false, 0.0f}, {"obj_heart", "mask_heart", false, 0.0f},
    {"obj_star", "mask_star", false, 0.0f},   {"obj_seashell", "mask_seashell", false, 0.0f},
    {"obj_mug", "mask_mug", false, 0.0f},     {"obj_fish_bowl", "mask_fish_bowl", false, 0.0f},
    {"obj_bell", "mask_bell", false, 0.0f},   {"obj_vase", "", true, 0.9f},
    {"obj_spinning_top", "", true, 0.9f},     {"obj_lantern", "", true, 0.9f},
};

constexpr int kBuildType = 3;

// A single level of the shipped catalogue (no family, no bonus, no tutorial) to dress with each
// object in turn.
int SingleLevel() {
  static const int index = [] {
    Game game;
    const auto& levels = game.catalogues().levelsDataVariants[kBuildType - 1].levels;
    for (int i = 0; i < levels.Count(); ++i) {
      const LevelData* l = levels[i];
      if (!l->isBonusLevel && !l->isSubLevel && l->subLevels.Count() == 0 && !l->hasTutorial)
        return i;
    }
    return -1;
  }();
  return index;
}

// Texture-layout faults at a texture size. Seen from its front a triangle winds clockwise, and so
// must its texture (u to the right, v up), or the line art reads mirrored. A texel inside two
// triangles has two places on the object, and painting either shows on both.
struct LayoutFaults {
  int mirrored = 0;
  int shared = 0;
};

LayoutFaults CheckLayout(const engine::Mesh& mesh, int size) {
  LayoutFaults faults;
  std::vector<int> cover(static_cast<size_t>(size * size), 0);
  auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
  for (const glm::uvec3& tri : mesh.triangles()) {
    const glm::vec2 a = mesh.uv()[tri.x] * static_cast<float>(size),
                    b = mesh.uv()[tri.y] * static_cast<float>(size),
                    c = mesh.uv()[tri.z] * static_cast<float>(size);
    const float area = cross(b - a, c - a);
    if (std::fabs(area) < 1e-6f) continue;
    faults.mirrored += area > 0.0f;
    const float sign = area > 0.0f ? 1.0f : -1.0f, eps = 1e-3f * std::fabs(area);
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        // Strictly inside (texels on a shared edge belong to neither).
        const float wa = sign * cross(b - p, c - p), wb = sign * cross(c - p, a - p),
                    wc = sign * cross(a - p, b - p);
        if (wa > eps && wb > eps && wc > eps && ++cover[static_cast<size_t>(y * size + x)] == 2) {
          ++faults.shared;
        }
      }
  }
  return faults;
}

TEST(SingleObjectsTest, EveryObjectIsCleanlyLaidOutAndCompletesWhenDraggedOver) {
  const int index = SingleLevel();
  ASSERT_GE(index, 0) << "no single level in build type " << kBuildType;
  for (const ObjectCase& c : paintable::Sweep(kObjects)) {
    SCOPED_TRACE(c.object);
    Game game(Profile(kBuildType, index));
    const engine::AssetStore& assets = game.world().assets();
    const engine::Template* object = assets.Find<engine::Template>(c.object);
    ASSERT_NE(object, nullptr);
    const engine::Texture* mask = nullptr;
    if (!c.mask.empty()) {
      mask = assets.Find<engine::Texture>(c.mask);
      ASSERT_NE(mask, nullptr) << c.mask;
    }
    LevelData* level = game.Level(kBuildType, index);
    level->levelObj = object;
    level->paintTextureMask = mask;
    level->isRotating = c.turning;
    level->paintCompleteThreshold = c.threshold;
    level->isTransparent = false;
    game.Load();
    paintable::SkipToPainting(game);
    engine::GameObject* copy = MousePainter::Instance()->paintObject()->gameObject();
    const auto& mesh = copy->GetComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_EQ(mesh, engine::Prototype(*object)->GetComponent<engine::MeshFilter>()->sharedMesh())
        << "the level paints this object";
    paintable::ExpectPaintable(copy, mask);

    const auto* renderer = copy->GetComponent<engine::MeshRenderer>();
    const engine::Texture* art = renderer->sharedMaterial()->mainTexture();
    ASSERT_NE(art, nullptr);
    engine::DrawDeferred(art);
    const LayoutFaults faults = CheckLayout(*mesh, art->width);
    EXPECT_EQ(faults.mirrored, 0) << "triangles with mirrored texture";
    EXPECT_EQ(faults.shared, 0) << "texels shared by two triangles";
    // Line art on white paper: drawn on, but mostly paper.
    size_t drawn = 0;
    for (const engine::Color& p : art->GetPixels()) drawn += !(p == engine::Color::White());
    EXPECT_GT(drawn, art->texelCount() / 50) << "line art";
    EXPECT_LT(drawn, art->texelCount() / 2) << "line art";

    // Painting completes at the threshold less the tolerance; with a mask the threshold is the
    // mask's share, so nearly all of it must be reachable.
    const float share =
        paintable::ReachableShare(paintable::Reachable(copy, c.turning ? 24 : 1), mask);
    const float threshold = mask ? paintable::MaskShare(*mask) : c.threshold;
    EXPECT_GE(share, threshold - 0.01f) << "reachable " << share << ", threshold " << threshold;
    if (mask) {
      EXPECT_GT(threshold, 0.3f) << "a mask should keep a fair part of the object";
    }

    float progress = 0.0f;
    MousePainter::Instance()->ObjectPainted.Add([&](float v) { progress = v; });
    EXPECT_TRUE(paintable::PaintByDragging(game, copy, 60.0)) << "progress " << progress;
  }
}

}  // namespace
