/*
 * Routes clears, blits and read-backs to the installed device, with a render texture's CPU copy as
 * the fallback. Clear fills that copy whether or not a device is installed, then passes the clear
 * on. Without a device, both Blit overloads do nothing, so ReadPixels returns whatever the CPU
 * copy last held.
 */
#include "platform/render/Graphics.h"

#include <algorithm>

namespace engine {

void CopyOpaque(const Texture& source, Texture& out) {
  // Source and target are one texture here, so size and texels already match and only alpha is
  // rewritten, in place.
  if (&source == &out) {
    for (Color32& c : out.texels) c.a = 255;
    for (Color& c : out.floatTexels) c.a = 1.0f;
    out.Touch();
    return;
  }
  out.width = source.width;
  out.height = source.height;
  if (source.format == out.format) {
    out.texels = source.texels;
    out.floatTexels = source.floatTexels;
    for (Color32& c : out.texels) c.a = 255;
    for (Color& c : out.floatTexels) c.a = 1.0f;
  } else {
    // Differing formats are converted through Color one texel at a time. Allocate runs first so
    // that SetTexel has storage of the new size, and the smaller count bounds both reads and
    // writes.
    out.Allocate(source.width, source.height, Color::Black());
    const size_t n = std::min(source.texelCount(), out.texelCount());
    for (size_t i = 0; i < n; ++i) {
      Color c = source.Texel(i);
      c.a = 1.0f;
      out.SetTexel(i, c);
    }
  }
  out.Touch();
}

namespace {
GraphicsDevice* g_device = nullptr;
}  // namespace

RenderTexture::RenderTexture(std::string name, int width, int height, TextureFormat format) {
  cpu.name = std::move(name);
  cpu.format = format;
  cpu.Allocate(width, height, Color::Clear());
}

void Graphics::Use(GraphicsDevice* device) {
  g_device = device;
}
GraphicsDevice* Graphics::device() {
  return g_device;
}

void Graphics::Clear(RenderTexture& target, Color color) {
  target.cpu.Fill(color);
  if (g_device) g_device->Clear(target, color);
}

void Graphics::Blit(const Texture* source, RenderTexture& target, const Material& material,
                    int pass) {
  if (g_device) g_device->Blit(source, nullptr, target, material, pass);
}

void Graphics::Blit(const RenderTexture& source, RenderTexture& target, const Material& material,
                    int pass) {
  if (g_device) g_device->Blit(nullptr, &source, target, material, pass);
}

void Graphics::ReadPixels(const RenderTexture& source, Texture& out) {
  if (g_device) {
    g_device->ReadPixels(source, out);
    return;
  }
  CopyOpaque(source.cpu, out);
}

}  // namespace engine
