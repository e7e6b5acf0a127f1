// Render textures and the GPU operations the game asks for by name (clear, draw a texture
// through a material pass, read back). A backend (the OpenGL renderer) installs a device; without
// one (headless), clears and read-backs work on the CPU copy and material passes are skipped.
#pragma once

#include <memory>
#include <string>

#include "platform/Assets.h"
#include "platform/Color.h"

namespace engine {

class Material;

// A texture the GPU draws into. `cpu` mirrors it: written by Clear and by ReadPixels, and the
// source of its contents when there is no GPU.
class RenderTexture {
 public:
  // 8-bit texels unless asked for floats (a height field that must keep values between steps).
  RenderTexture(std::string name, int width, int height,
                TextureFormat format = TextureFormat::RGBA32);
  const std::string& name() const { return cpu.name; }
  int width() const { return cpu.width; }
  int height() const { return cpu.height; }
  Texture cpu;
  uint64_t gpuRevision = 0;           // bumped by every GPU write
  std::shared_ptr<void> backendData;  // the device's own handle
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual void Clear(RenderTexture& target, Color color) = 0;
  // Draws `source` over the whole target through `material`'s shader pass `pass`.
  virtual void Blit(const Texture* source, const RenderTexture* sourceTarget, RenderTexture& target,
                    const Material& material, int pass) = 0;
  // Copies the target into `out` (RGB only: every alpha reads 1), resizing it to match; `out`
  // keeps its own format.
  virtual void ReadPixels(const RenderTexture& source, Texture& out) = 0;
};

// `source`'s texels into `out` in `out`'s format, every alpha 1 (an RGB read-back's view).
void CopyOpaque(const Texture& source, Texture& out);

class Graphics {
 public:
  static void Use(GraphicsDevice* device);  // non-owning; the renderer installs itself
  static GraphicsDevice* device();
  static void Clear(RenderTexture& target, Color color);
  static void Blit(const Texture* source, RenderTexture& target, const Material& material,
                   int pass = 0);
  static void Blit(const RenderTexture& source, RenderTexture& target, const Material& material,
                   int pass = 0);
  static void ReadPixels(const RenderTexture& source, Texture& out);
};

}  // namespace engine
