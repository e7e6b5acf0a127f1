// The renderer's own types and helpers, shared by the files GlRenderer is defined in. Not for
// use outside app/render.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/render/GlRenderer.h"

namespace TintoryApp {

// A render texture's GPU side. Its handle lives in RenderTexture::backendData, so it can outlive
// the renderer (and the context): it then only forgets itself.
struct GlRenderer::RenderTargetGpu {
  GLuint texture = 0;
  GLuint fbo = 0;
  int width = 0, height = 0;
  const engine::Texture* cpu = nullptr;
  uint64_t syncedRevision = 0;  // the CPU side's revision the GPU copy matches
  bool everSynced = false;
  // A clear not yet drawn: a draw that covers the whole target replaces it, anything that
  // reads the target draws it first. On a software driver every render-target switch waits for
  // the rasteriser, so a clear followed by a full draw costs a switch for nothing.
  bool clearPending = false;
  engine::Color clearColor;
  std::weak_ptr<DeviceLife> life;
  ~RenderTargetGpu();
};

// A texture's GPU copy, owned by the texture (Texture::gpu). When the texture goes, the GL name
// is handed to the device, which deletes it on its next frame: textures may die on any thread.
struct GlRenderer::TextureGpu {
  GLuint id = 0;
  uint64_t revision = 0;
  int width = 0, height = 0;
  uint64_t lastUsedFrame = 0;
  const engine::Texture* owner = nullptr;  // valid while registered with the device
  std::weak_ptr<DeviceLife> life;
  ~TextureGpu();
};

struct GlRenderer::DeviceLife {
  std::unordered_map<const engine::Texture*, RenderTargetGpu*> byCpu;
  std::mutex mutex;  // guards the two below
  std::unordered_set<TextureGpu*> textures;
  std::vector<GLuint> released;  // names of copies whose texture went, deleted next frame
  bool contextAlive = true;
};

// The scene's light is shared out between the sun and a sky / ground fill, which keeps shadows
// soft and colours readable.
inline constexpr float kSunScale = 0.8f;
inline const glm::vec3 kSkyAmbient(0.50f, 0.55f, 0.62f);
inline const glm::vec3 kGroundAmbient(0.36f, 0.33f, 0.31f);

inline glm::vec4 ToVec4(const engine::Color& c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace TintoryApp
