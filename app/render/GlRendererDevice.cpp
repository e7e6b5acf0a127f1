#include "app/render/GlRendererInternal.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace TintoryApp {

using engine::Color;
using engine::Material;

// --- render textures (engine::GraphicsDevice) -------------------------------------------

void GlRenderer::Clear(engine::RenderTexture& target, Color color) {
  RenderTargetGpu& gpu = TargetFor(target);
  gpu.clearPending = true;  // drawn when something reads the target first
  gpu.clearColor = color;
  gpu.syncedRevision = target.cpu.revision;  // the CPU side was filled with the same colour
  gpu.everSynced = true;
  ++target.gpuRevision;
}

void GlRenderer::ClearNow(RenderTargetGpu& gpu) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, gpu.fbo);
  gl::Disable(GL_SCISSOR_TEST);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::ClearColor(gpu.clearColor.r, gpu.clearColor.g, gpu.clearColor.b, gpu.clearColor.a);
  gl::Clear(GL_COLOR_BUFFER_BIT);
  gpu.clearPending = false;
}

// May run in the middle of setting up a draw (a material samples a cleared target): the bound
// framebuffer, scissor and colour mask are put back.
void GlRenderer::ResolvePendingClear(RenderTargetGpu& gpu) {
  if (!gpu.clearPending) return;
  GLint framebuffer = 0, scissor = 0;
  GLint mask[4] = {1, 1, 1, 1};
  gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  gl::GetIntegerv(GL_SCISSOR_TEST, &scissor);
  gl::GetIntegerv(GL_COLOR_WRITEMASK, mask);
  ClearNow(gpu);
  gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  if (scissor) gl::Enable(GL_SCISSOR_TEST);
  gl::ColorMask(mask[0] ? GL_TRUE : GL_FALSE, mask[1] ? GL_TRUE : GL_FALSE,
                mask[2] ? GL_TRUE : GL_FALSE, mask[3] ? GL_TRUE : GL_FALSE);
}

void GlRenderer::Blit(const engine::Texture* source, const engine::RenderTexture* sourceTarget,
                      engine::RenderTexture& target, const Material& material, int pass) {
  RenderTargetGpu& dst = TargetFor(target);
  // Syncing the target must not draw its pending clear: the draw below may replace it.
  const bool clearPending =
      dst.clearPending && dst.everSynced && dst.syncedRevision == target.cpu.revision;
  dst.clearPending = false;
  SyncTarget(target);
  dst.clearPending = clearPending;
  GLuint sourceTexture = whiteTexture_;
  if (sourceTarget) {
    RenderTargetGpu& src = TargetFor(*sourceTarget);
    SyncTarget(*sourceTarget);
    sourceTexture = src.texture;
  } else {
    sourceTexture = TextureFor(source);
  }
  Program& program = *BlitProgram(material.shader, pass);
  if (!Ready(program)) return;  // logged; the target keeps what it holds

  // A pass may not read the texture it draws into: such reads see a copy taken first. Only
  // the textures the pass samples count; a material may hold others for its other passes.
  bool readsTarget = sourceTexture == dst.texture;
  for (const Program::Property& p : program.properties) {
    if (p.type != GL_SAMPLER_2D || p.name == "_MainTex") continue;
    auto it = material.properties().find(p.name);
    if (it == material.properties().end()) continue;
    if (auto* const* t = std::get_if<const engine::Texture*>(&it->second); t && *t == &target.cpu)
      readsTarget = true;
  }
  // Every blit pass covers the whole target unblended, so a pending clear is only drawn when
  // the pass reads the target or may leave texels untouched.
  if (readsTarget || program.def->fragment.find("discard") != std::string::npos)
    ResolvePendingClear(dst);
  dst.clearPending = false;
  gl::BindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
  if (readsTarget) {
    if (!scratchTexture_ || scratchWidth_ != dst.width || scratchHeight_ != dst.height) {
      if (!scratchTexture_) gl::GenTextures(1, &scratchTexture_);
      gl::BindTexture(GL_TEXTURE_2D, scratchTexture_);
      gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dst.width, dst.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      scratchWidth_ = dst.width;
      scratchHeight_ = dst.height;
    }
    gl::BindTexture(GL_TEXTURE_2D, scratchTexture_);
    gl::CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, dst.width, dst.height);
  }

  gl::Viewport(0, 0, dst.width, dst.height);
  gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_FALSE);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  UseProgram(program);
  SetMaterialUniforms(program, &material, nullptr);
  if (program.engine[kTexelSize] >= 0) {
    const int sw = sourceTarget ? sourceTarget->width() : (source ? source->width : dst.width);
    const int sh = sourceTarget ? sourceTarget->height() : (source ? source->height : dst.height);
    gl::Uniform2f(program.engine[kTexelSize], 1.0f / static_cast<float>(std::max(sw, 1)),
                  1.0f / static_cast<float>(std::max(sh, 1)));
  }
  for (const Program::Property& p : program.properties) {
    if (p.type != GL_SAMPLER_2D) continue;
    if (p.name == "_MainTex") {
      BindTexture(p.unit,
                  readsTarget && sourceTexture == dst.texture ? scratchTexture_ : sourceTexture);
    } else if (readsTarget) {
      auto it = material.properties().find(p.name);
      if (it != material.properties().end())
        if (auto* const* t = std::get_if<const engine::Texture*>(&it->second);
            t && *t == &target.cpu)
          BindTexture(p.unit, scratchTexture_);
    }
  }
  gl::BindVertexArray(blitVao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::BindVertexArray(0);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Enable(GL_DEPTH_TEST);
  dst.syncedRevision = target.cpu.revision;  // the GPU copy is now the newer one
  dst.everSynced = true;
  ++target.gpuRevision;
}

void GlRenderer::ReadPixels(const engine::RenderTexture& source, engine::Texture& out) {
  RenderTargetGpu& gpu = TargetFor(source);
  SyncTarget(source);
  const size_t texels = static_cast<size_t>(gpu.width) * static_cast<size_t>(gpu.height);
  out.width = gpu.width;
  out.height = gpu.height;
  out.deferred.reset();
  // An 8-bit texture takes the bytes as they are; a float one through the scratch buffer.
  std::vector<engine::Color32> bytes;
  std::vector<engine::Color32>& into = out.isFloat() ? bytes : out.texels;
  into.resize(texels);
  gl::BindFramebuffer(GL_FRAMEBUFFER, gpu.fbo);
  gl::ReadPixels(0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, into.data());
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  for (engine::Color32& c : into) c.a = 255;  // RGB only
  if (out.isFloat()) {
    out.floatTexels.resize(texels);
    for (size_t i = 0; i < texels; ++i) out.floatTexels[i] = bytes[i].ToColor();
  }
  out.Touch();
  if (&out == &source.cpu) gpu.syncedRevision = out.revision;  // read back into itself
}

}  // namespace TintoryApp
