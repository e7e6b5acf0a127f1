#include "platform/render/Graphics.h"

namespace engine {
namespace {
GraphicsDevice* g_device = nullptr;
}  // namespace

RenderTexture::RenderTexture(std::string name, int width, int height) {
  cpu.name = std::move(name);
  cpu.width = width;
  cpu.height = height;
  cpu.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color::Clear());
}

void Graphics::Use(GraphicsDevice* device) { g_device = device; }
GraphicsDevice* Graphics::device() { return g_device; }

void Graphics::Clear(RenderTexture& target, Color color) {
  std::fill(target.cpu.pixels.begin(), target.cpu.pixels.end(), color);
  target.cpu.Touch();
  if (g_device) g_device->Clear(target, color);
}

void Graphics::Blit(const Texture* source, RenderTexture& target, const Material& material, int pass) {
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
  out.width = source.width();
  out.height = source.height();
  out.pixels = source.cpu.pixels;
  for (Color& c : out.pixels) c.a = 1.0f;  // RGB only
  out.Touch();
}

}  // namespace engine
