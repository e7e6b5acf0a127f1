/*
 * Turns a picture's levels into a finished square image in two stages. ComposeStillLife groups
 * levels into families and collects their meshes, textures and paints through PartsOf, which needs
 * the world. RenderStillLife then works from that gathered data: it arranges the objects in rows,
 * fits a camera to their boxes, draws table, shadows and painted meshes into a Snapshot, and lays
 * the result over a backdrop and under a frame. Paint order carries through both stages, since
 * stages are gathered in file order and the last paint covering a texel wins. Parts hold plain
 * pointers to textures and stored meshes, so these must outlive the StillLife.
 */
#include "content/art/StillLife.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>

#include "content/art/Pictures.h"
#include "content/art/Snapshot.h"
#include "platform/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent::Art {

using engine::Color;

namespace {

// Two samples along each axis, so every pixel averages four.
constexpr int kSupersample = 2;
constexpr float kHorizon = 0.46f;  // where the table's back edge should meet the backdrop

// Starts inside out, with lo above hi, so the first Add sets both ends and Empty can tell that no
// point has arrived.
struct Box {
  glm::vec3 lo{1e9f}, hi{-1e9f};
  void Add(glm::vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bool Empty() const { return lo.x > hi.x; }
  glm::vec3 Size() const { return Empty() ? glm::vec3(0.0f) : hi - lo; }
  // The three bits of i pick hi or lo for x, y and z: i = 5 (binary 101) gives hi.x, lo.y, hi.z.
  std::vector<glm::vec3> Corners() const {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 8; ++i)
      out.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    return out;
  }
};

// Every vertex is transformed, not the corners of the mesh's own box, so the result stays tight
// for rotated parts.
Box BoxOf(const StillLifeObject& object) {
  Box box;
  for (const StillLifePart& part : object.parts) {
    const engine::Mesh* mesh = part.Mesh();
    if (!mesh) continue;
    for (const glm::vec3& p : mesh->positions())
      box.Add(glm::vec3(part.model * glm::vec4(p, 1.0f)));
  }
  return box;
}

void Append(std::string& key, const char* format, double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  key += buffer;
}
// Writes the address and not the contents, so a texture whose pixels change in place leaves the
// key as it was.
void AppendPointer(std::string& key, const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p;", p);
  key += buffer;
}
void AppendColour(std::string& key, Color c) {
  for (float v : {c.r, c.g, c.b, c.a}) Append(key, "%.5f,", v);
}

// An object placed on the table: its box's foot centred on (x, 0, z), scaled by `scale`.
struct Placement {
  glm::mat4 transform{1.0f};
  Box box;  // placed
};

// Results keep the order of `objects`; RenderStillLife pairs the two lists by index.
std::vector<Placement> Arrange(const std::vector<StillLifeObject>& objects) {
  const int n = static_cast<int>(objects.size());
  std::vector<Placement> out(objects.size());
  if (n == 0) return out;
  const int rows = n <= 4 ? 1 : n <= 8 ? 2 : 3;
  // Rounds up, so the last row takes the shortfall: 7 objects make 2 rows of at most (7 + 1) / 2 =
  // 4, that is 4 and 3.
  const int perRow = (n + rows - 1) / rows;
  std::vector<Box> boxes;
  std::vector<float> scales;
  for (const StillLifeObject& o : objects) {
    boxes.push_back(BoxOf(o));
    // Objects come about a unit tall; evening out the odd one keeps the group together.
    const float h = std::max(0.05f, boxes.back().Size().y);
    // A height of 0.9 is scaled by 1.11 to exactly 1. The limits keep some difference in size: a
    // height of 2 gets 0.75 and ends at 1.5, and a height of 0.5 gets 1.35 and ends at 0.675.
    scales.push_back(std::clamp(1.0f / h, 0.75f, 1.35f));
  }
  const float gap = 0.22f;
  for (int row = 0; row < rows; ++row) {
    const int first = row * perRow, last = std::min(n, first + perRow);
    if (first >= last) break;
    float width = 0.0f;
    for (int i = first; i < last; ++i) width += boxes[i].Size().x * scales[i] + gap;
    // The loop adds a gap after each object; the one after the last must go or the row would sit
    // off centre.
    width -= gap;
    // Rows further back sit a little to the side so they show between the front ones.
    float x = -0.5f * width + (row % 2 ? 0.35f : 0.0f);
    const float z = 1.15f * static_cast<float>(row);
    for (int i = first; i < last; ++i) {
      const Box& b = boxes[i];
      const float s = scales[i];
      const glm::vec3 size = b.Size() * s;
      const glm::vec3 foot((b.lo.x + b.hi.x) * 0.5f, b.lo.y, (b.lo.z + b.hi.z) * 0.5f);
      Placement& p = out[static_cast<size_t>(i)];
      // Read from right to left: the foot moves to the origin, the scale acts there so the base
      // stays at y = 0, and then the object goes to its place. x is the object's left edge, hence
      // the half width.
      p.transform = glm::translate(glm::mat4(1.0f), {x + size.x * 0.5f, 0.0f, z}) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(s)) *
                    glm::translate(glm::mat4(1.0f), -foot);
      // Eight corners are enough here because the placement only moves and scales uniformly,
      // without turning the box.
      for (const glm::vec3& c : b.Corners()) p.box.Add(glm::vec3(p.transform * glm::vec4(c, 1.0f)));
      x += size.x + gap;
    }
  }
  return out;
}

// The table's top: a wide plane from just ahead of the camera's feet to `back`.
engine::Mesh TableTop(float front, float back, float tiling) {
  engine::Mesh m("table");
  const float w = 40.0f;
  m.SetPositions({{-w, 0.0f, front}, {-w, 0.0f, back}, {w, 0.0f, back}, {w, 0.0f, front}});
  // Texture coordinates follow world position, so the pattern keeps its size however deep the
  // table is: at a tiling of 0.45 it repeats about every 2.2 units. They run far outside 0..1, so
  // the material must have `repeat` set.
  m.SetUV({{-w * tiling, front * tiling},
           {-w * tiling, back * tiling},
           {w * tiling, back * tiling},
           {w * tiling, front * tiling}});
  m.SetTriangles({{0, 1, 2}, {0, 2, 3}});
  m.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  return m;
}

}  // namespace

// The braces mark where objects end, so the same parts split differently give another key. Numbers
// are rounded to five decimals, and smaller differences share a key. The render size is not
// included.
std::string StillLife::Key() const {
  std::string key = theme + "|";
  for (const StillLifeObject& o : objects) {
    key += "{";
    for (const StillLifePart& p : o.parts) {
      AppendPointer(key, p.MeshKey());
      AppendPointer(key, p.texture);
      AppendColour(key, p.color);
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) Append(key, "%.5f,", p.model[c][r]);
      for (const StillLifePart::Paint& paint : p.paints) {
        AppendPointer(key, paint.mask);
        AppendColour(key, paint.color);
      }
    }
    key += "}";
  }
  return key;
}

std::vector<const engine::Texture*> StillLife::Masks() const {
  std::vector<const engine::Texture*> masks;
  for (const StillLifeObject& o : objects)
    for (const StillLifePart& p : o.parts)
      for (const StillLifePart::Paint& paint : p.paints)
        if (paint.mask && std::find(masks.begin(), masks.end(), paint.mask) == masks.end())
          masks.push_back(paint.mask);
  return masks;
}

// Starting from the masks means a texture used both as a mask and as a main texture is listed
// once.
std::vector<const engine::Texture*> StillLife::Reads() const {
  std::vector<const engine::Texture*> reads = Masks();
  for (const StillLifeObject& o : objects)
    for (const StillLifePart& p : o.parts)
      if (p.texture && std::find(reads.begin(), reads.end(), p.texture) == reads.end())
        reads.push_back(p.texture);
  return reads;
}

// A paintable object is described by its data alone and returns early; any other template is read
// through its prototype. An unavailable prototype gives an empty list.
std::vector<StillLifePart> PartsOf(engine::World& world, const engine::Template& objectTemplate) {
  std::vector<StillLifePart> parts;
  if (const Objects::PlacePaintable* place = Objects::PaintableOf(objectTemplate)) {
    // The root's own mesh and material, placed as the root is, less the root's position.
    StillLifePart part;
    // Shares the mesh's maker without calling Get, so the mesh is not requested until Mesh() is
    // called for drawing or measuring.
    part.made = place->mesh;
    const glm::mat4 trs =
        glm::translate(glm::mat4(1.0f), place->position) *
        glm::mat4_cast(glm::normalize(engine::QuaternionEuler(place->eulerDegrees))) *
        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f));
    // The two translations cancel, leaving the root's rotation.
    part.model = glm::translate(glm::mat4(1.0f), -place->position) * trs;
    if (const auto& material = place->material) {
      if (material->HasTexture("_MainTex")) part.texture = material->mainTexture();
      if (material->HasColor("_Color")) part.color = material->color();
    }
    parts.push_back(part);
    return parts;
  }
  const engine::GameObject* root = world.Prototype(objectTemplate);
  if (!root) return parts;
  // Takes away the root's position only; its rotation and scale remain in each part's model.
  const glm::mat4 origin = glm::translate(glm::mat4(1.0f), -root->transform()->position());
  for (engine::MeshRenderer* renderer : root->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    const auto* filter = renderer->gameObject()->GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh()) continue;
    StillLifePart part;
    part.mesh = filter->sharedMesh().get();
    part.model = origin * renderer->transform()->localToWorldMatrix();
    if (const auto& material = renderer->sharedMaterial()) {
      if (material->HasTexture("_MainTex")) part.texture = material->mainTexture();
      if (material->HasColor("_Color")) part.color = material->color();
    }
    parts.push_back(part);
  }
  return parts;
}

StillLife ComposeStillLife(engine::World& world, const LevelsData& levels, int galleryIndex,
                           const std::string& theme) {
  StillLife life;
  life.theme = theme;
  // Families first: every level with an object joins its main level's group, in file order.
  std::vector<const LevelData*> roots;
  std::map<const LevelData*, std::vector<const LevelData*>> stages;
  for (const LevelData* level : levels.levels) {
    if (!level->levelObj || level->isBonusLevel) continue;
    // A sub-level whose main level is not found stays its own root and forms a separate family. A
    // main level without an object can still be a root, as the search doesn't test for one.
    const LevelData* root = level;
    if (level->isSubLevel) {
      for (const LevelData* candidate : levels.levels)
        if (!candidate->isSubLevel && candidate->name == level->mainLevelName) {
          root = candidate;
          break;
        }
    }
    if (!stages.count(root)) roots.push_back(root);
    stages[root].push_back(level);
  }
  for (const LevelData* root : roots) {
    const auto& family = stages[root];
    // One matching stage brings in the whole family, including stages that name another picture.
    const bool named = std::any_of(family.begin(), family.end(), [&](const LevelData* l) {
      return l->galleryItemIndex == galleryIndex;
    });
    if (!named) continue;
    StillLifeObject object;
    for (const LevelData* stage : family) {
      const StillLifePart::Paint paint{stage->paintTextureMask, stage->targetColor};
      for (StillLifePart part : PartsOf(world, *stage->levelObj)) {
        // The stages of one object share its mesh: each paints its own region of it.
        auto same =
            std::find_if(object.parts.begin(), object.parts.end(), [&](const StillLifePart& p) {
              return p.MeshKey() == part.MeshKey() && p.model == part.model;
            });
        if (same != object.parts.end()) {
          same->paints.push_back(paint);
        } else {
          part.paints.push_back(paint);
          object.parts.push_back(part);
        }
      }
    }
    if (!object.parts.empty()) life.objects.push_back(std::move(object));
  }
  return life;
}

// Works on a copy in three passes: masks assign each texel a paint, a flood fills the gaps, and
// the colours are multiplied in. Without a usable texture it paints a small white one.
engine::Texture Painted(const engine::Texture* texture,
                        const std::vector<StillLifePart::Paint>& paints) {
  engine::Texture out;
  if (texture && texture->width > 0 && texture->height > 0) {
    out = *texture;
  } else {
    out.Allocate(8, 8, Color::White());
  }
  out.name += "_painted";
  if (paints.empty()) return out;
  const int w = out.width, h = out.height;
  // Which paint each texel shows: the last one covering it.
  std::vector<int> owner(static_cast<size_t>(w) * static_cast<size_t>(h), -1);
  for (size_t k = 0; k < paints.size(); ++k) {
    const engine::Texture* mask = paints[k].mask;
    const bool masked = mask && mask->width > 0 && mask->height > 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (masked) {
          // Scales texel positions to the mask's own size: with a texture 512 wide and a mask 256
          // wide, x = 301 reads mask column 150.
          const int mx = std::min(mask->width - 1, x * mask->width / w);
          const int my = std::min(mask->height - 1, y * mask->height / h);
          // Coverage is all or nothing: a mask texel equal to Clear is skipped, and any other
          // takes the paint in full.
          if (mask->GetPixel(mx, my) == Color::Clear()) continue;
        }
        owner[static_cast<size_t>(y) * static_cast<size_t>(w) + x] = static_cast<int>(k);
      }
  }
  // What no mask keeps (edges seen at a slant, backs) takes the nearest painted texel's colour,
  // so the finished object shows no bare patches.
  std::vector<size_t> frontier;
  for (size_t i = 0; i < owner.size(); ++i)
    if (owner[i] >= 0) frontier.push_back(i);
  // A breadth-first flood from all painted texels at once, so the first paint to reach a texel
  // comes from a nearest one, counted in horizontal and vertical steps. The vector grows during
  // the loop, which is why it is walked by index.
  for (size_t head = 0; head < frontier.size(); ++head) {
    const size_t i = frontier[head];
    const int x = static_cast<int>(i % static_cast<size_t>(w));
    const int y = static_cast<int>(i / static_cast<size_t>(w));
    const int nx[4] = {x - 1, x + 1, x, x};
    const int ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
      const size_t j = static_cast<size_t>(ny[k]) * static_cast<size_t>(w) + nx[k];
      // Owned texels are not queued again, so masked regions keep their paint and the flood ends.
      if (owner[j] >= 0) continue;
      owner[j] = owner[i];
      frontier.push_back(j);
    }
  }
  for (size_t i = 0; i < owner.size(); ++i) {
    // An owner is still -1 here only if no paint covered anything; white then leaves the texture
    // unchanged.
    const Color paint =
        owner[i] >= 0 ? paints[static_cast<size_t>(owner[i])].color : Color::White();
    const Color t = out.Texel(i);
    out.SetTexel(i, Color(t.r * paint.r, t.g * paint.g, t.b * paint.b, t.a));
  }
  return out;
}

std::vector<Color> RenderStillLife(const StillLife& life, int size) {
  const std::vector<Placement> placed = Arrange(life.objects);
  std::vector<glm::vec3> points;
  float back = 0.0f;
  for (const Placement& p : placed) {
    for (const glm::vec3& c : p.box.Corners()) points.push_back(c);
    back = std::max(back, p.box.hi.z);
  }
  if (points.empty()) {  // an empty table, seen as a laid one would be
    Box box;
    box.Add({-1.0f, 0.0f, -0.5f});
    box.Add({1.0f, 1.0f, 0.5f});
    points = box.Corners();
    back = 0.5f;
  }
  Snapshot shot(size, size, kSupersample);
  const glm::vec3 direction(0.0f, -0.42f, 1.0f);
  // The objects are fitted into x 0.08 to 0.92 and y 0.07 to 0.74, leaving a margin at the sides
  // and more room above for the backdrop.
  SnapshotCamera camera =
      SnapshotCamera::Framing(points, direction, 30.0f, 1.0f, 0.08f, 0.07f, 0.92f, 0.74f);
  shot.SetCamera(camera);
  SnapshotLight light;
  light.towardsLight = {-0.5f, 0.85f, -0.6f};
  light.color = Color(0.6f, 0.6f, 0.57f);
  light.ambient = Color(0.52f, 0.52f, 0.55f);
  shot.SetLight(light);

  // The table reaches back until its edge meets the backdrop at about the horizon.
  auto edgeAt = [&](float z) {
    glm::vec2 p(0.0f, 1.0f);
    shot.Project({0.0f, 0.0f, z}, p);
    return p.y;
  };
  // Bisects on depth, since the table's edge rises in the picture as it moves away from a camera
  // looking down. nearZ stays at a depth whose edge is below the horizon. The search starts 0.4
  // behind the deepest object, so the table reaches past them all; if the edge is already high
  // enough there, the table ends at that depth.
  float nearZ = back + 0.4f, farZ = back + 60.0f;
  if (edgeAt(nearZ) < kHorizon) {
    for (int i = 0; i < 40; ++i) {
      const float mid = 0.5f * (nearZ + farZ);
      (edgeAt(mid) < kHorizon ? nearZ : farZ) = mid;
    }
  }
  const float tableBack = nearZ;
  // Measured from the edge actually chosen, which may differ from kHorizon, so the backdrop meets
  // the table without a gap.
  const float horizon = std::clamp(edgeAt(tableBack), 0.05f, 0.95f);
  // The front edge stays under the camera, out of the picture.
  const float front = camera.eye.z + 0.3f * camera.eye.y;
  const engine::Texture tableTexture = TableTexture(life.theme, 128);
  SnapshotMaterial table;
  table.texture = &tableTexture;
  table.repeat = true;
  shot.Draw(TableTop(front, tableBack, 0.45f), glm::mat4(1.0f), table);

  SnapshotMaterial shadow;
  shadow.texture = &SoftShadowTexture();
  shadow.lit = false;
  // Transparent draws wait for Finish, so the shadows fall on the table whatever the draw order,
  // and their texture must live until then.
  shadow.transparent = true;
  for (size_t i = 0; i < placed.size(); ++i) {
    const Box& b = placed[i].box;
    const glm::vec3 size3 = b.Size();
    // Lifted by 0.003 so the shadow doesn't tie with the table in depth. It spreads past the
    // object's foot: a box 1 by 1 gets a shadow 1.4 wide and 1.5 deep.
    shot.Draw(FlatQuad(),
              glm::scale(glm::translate(glm::mat4(1.0f), {(b.lo.x + b.hi.x) * 0.5f, 0.003f,
                                                          (b.lo.z + b.hi.z) * 0.5f}),
                         {size3.x * 1.25f + 0.15f, 1.0f, size3.z * 1.25f + 0.25f}),
              shadow);
    for (const StillLifePart& part : life.objects[i].parts) {
      const engine::Mesh* mesh = part.Mesh();
      if (!mesh) continue;
      // This texture dies at the end of the iteration while the material points to it. That works
      // because the snapshot has no bands and the material is opaque, so Draw finishes with it at
      // once; bands or transparency would need it kept until Finish.
      const engine::Texture painted = Painted(part.texture, part.paints);
      SnapshotMaterial look;
      look.texture = &painted;
      look.color = part.color;
      look.specular = 0.12f;
      // The part's model applies first, as in BoxOf, so the mesh lands inside the box that was
      // framed.
      shot.Draw(*mesh, placed[i].transform * part.model, look);
    }
  }
  Canvas canvas(size, size, Color::White());
  PaintBackdrop(canvas, life.theme, horizon);
  // A soft shade where the table meets what stands behind it.
  canvas.GradientRect(0.0f, horizon, 1.0f, horizon + 0.025f, Color(0.0f, 0.0f, 0.0f, 0.18f),
                      Color(0.0f, 0.0f, 0.0f, 0.0f));
  // The snapshot's uncovered pixels are clear, so the backdrop shows through; the frame comes last
  // to lie over everything.
  canvas.Over(shot.Finish());
  PaintFrame(canvas);
  std::vector<Color> out = std::move(canvas.pixels());
  for (Color& c : out) c.a = 1.0f;
  return out;
}

}  // namespace TintoryContent::Art
