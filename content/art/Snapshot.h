// Snapshot: a small CPU renderer for the game's pictures (shop icons, level previews, gallery
// still lifes). It draws meshes with their texture coordinates through a perspective or
// orthographic camera into a supersampled colour and depth buffer and averages it down into a
// texture with a transparent background. Everything is plain data, so separate snapshots may be
// drawn on separate threads.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/render/Mesh.h"

namespace TintoryContent::Art {

struct SnapshotCamera {
  glm::vec3 eye{0.0f, 0.0f, -5.0f};
  glm::vec3 target{0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  bool orthographic = false;
  float fieldOfView = 40.0f;      // vertical, degrees (perspective)
  float orthographicSize = 1.0f;  // half the view's height in world units (orthographic)
  float nearPlane = 0.05f;        // perspective: triangles reaching nearer are left out

  // The perspective camera looking along `direction` (from the eye towards the scene) that
  // shows every point of `points` inside the picture's region [x0, x1] × [y0, y1] (0..1, y up)
  // from as close as it can, centred in the region.
  static SnapshotCamera Framing(const std::vector<glm::vec3>& points, glm::vec3 direction,
                                float fieldOfView, float aspect, float x0 = 0.0f, float y0 = 0.0f,
                                float x1 = 1.0f, float y1 = 1.0f);
};

struct SnapshotLight {
  glm::vec3 towardsLight{-0.45f, 0.75f, -0.5f};  // direction from the surface to the light
  engine::Color color{0.75f, 0.75f, 0.72f, 1.0f};
  engine::Color ambient{0.42f, 0.42f, 0.46f, 1.0f};
};

struct SnapshotMaterial {
  const engine::Texture* texture = nullptr;      // bilinear, repeating; none reads as white
  engine::Color color = engine::Color::White();  // times the texture; alpha is opacity
  bool lit = true;           // lambert and ambient; otherwise the colour as it is
  bool transparent = false;  // blended over what lies behind, without hiding later draws
  bool twoSided = false;     // back faces drawn too (lit from their own side)
  bool repeat = false;       // texture coordinates wrap (tiling); otherwise they clamp
  float rim = 0.0f;          // glass: brighter and more opaque where seen edge-on
  engine::Color rimColor = engine::Color::White();
  float specular = 0.0f;  // strength of a small sharp highlight
};

class Snapshot {
 public:
  // The picture is width × height; each pixel averages supersample² samples (1 to 8), shaded
  // once per pixel and triangle. With bands > 1 the samples are held for one band of rows at a
  // time: every triangle is kept until Finish and drawn once per band, the same picture for a
  // fraction of the sample memory.
  Snapshot(int width, int height, int supersample = 3, int bands = 1);
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  void SetCamera(const SnapshotCamera& camera);
  void SetLight(const SnapshotLight& light) { light_ = light; }
  const SnapshotCamera& camera() const { return camera_; }

  // Opaque meshes are drawn at once (in bands: at Finish, in the order drawn); transparent ones
  // wait for Finish, which draws them farthest triangle first over everything opaque.
  void Draw(const engine::Mesh& mesh, const glm::mat4& model, const SnapshotMaterial& material);

  // Where a world point lands in the picture (0..1, y up), and whether it is in front of the eye.
  bool Project(glm::vec3 world, glm::vec2& picture) const;

  // The averaged picture, straight (not premultiplied) alpha; pixels nothing covered are clear.
  std::vector<engine::Color> Finish();
  // The same into a texture, which takes the snapshot's size.
  void FinishInto(engine::Texture& texture);

 private:
  struct Vertex {
    glm::vec2 screen;  // in samples
    float depth;       // along the view direction
    glm::vec3 world;
    glm::vec3 normal;  // world space
    glm::vec2 uv;
  };
  struct Pending {
    Vertex v[3];
    size_t material;  // in materials_
    float depth;      // of the centre, for drawing back to front
  };

  bool Transform(glm::vec3 world, Vertex& out) const;
  void Raster(const Vertex& a, const Vertex& b, const Vertex& c, const SnapshotMaterial& material,
              bool blend);
  engine::Color Shade(const Vertex& a, const Vertex& b, const Vertex& c, float w0, float w1,
                      float w2, const SnapshotMaterial& material) const;

  int width_, height_, ss_, sw_, sh_;
  int bandRows_;      // picture rows in a band (all of them without bands)
  int bandRow0_ = 0;  // the first picture row of the band being drawn
  SnapshotCamera camera_;
  SnapshotLight light_;
  glm::vec3 right_{1, 0, 0}, upAxis_{0, 1, 0}, forward_{0, 0, 1};
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  std::vector<engine::Color> colour_;  // premultiplied
  std::vector<float> depth_;  // closeness: 1 / view depth (perspective), -depth; larger is nearer
  std::vector<SnapshotMaterial> materials_;  // copies for the pending transparent triangles
  std::vector<Pending> pending_;
  std::vector<Pending> opaque_;  // in bands: the opaque triangles, in the order drawn
};

// Bilinear sample at texture coordinate uv (v = 0 is the bottom row), wrapping or clamped.
engine::Color SampleBilinear(const engine::Texture& texture, glm::vec2 uv, bool repeat);

// A soft round shadow (dark, most opaque in the middle, clear at the edge) to lay under things.
const engine::Texture& SoftShadowTexture();
// The unit square lying flat in the x-z plane at y = 0, facing up, texture coordinates 0..1.
const engine::Mesh& FlatQuad();

// Area-averaged copy of `source` (sw × sh) at w × h.
std::vector<engine::Color> Downsample(const std::vector<engine::Color>& source, int sw, int sh,
                                      int w, int h);

}  // namespace TintoryContent::Art
