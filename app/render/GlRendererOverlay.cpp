/*
 * Draws the 2D overlay straight to the default framebuffer as one batch of geometry and a run of
 * indexed draws. The whole vertex and index lists are checked and uploaded first, into buffers
 * that only grow, and each command then draws its own range of indices with its own clip, mode and
 * texture. Commands are drawn in list order, as blending without a depth test makes later ones
 * cover earlier ones. Depth testing and depth writes are switched back on at the end.
 */
#include "app/render/GlRendererInternal.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace TintoryApp {

using engine::Color;
using engine::Material;

void GlRenderer::DrawOverlay(const engine::DrawList2D& overlay, int width, int height) {
  if (!ready_ || overlay.commands.empty() || overlay.indices.empty()) return;
  uint32_t maxIndex = 0;
  for (uint32_t i : overlay.indices) maxIndex = std::max(maxIndex, i);
  // GL does not have to catch an index past the vertex data, so one bad index drops the whole
  // overlay. With 4 vertices the highest index allowed is 3.
  if (maxIndex >= overlay.vertices.size()) {
    static bool reported = false;
    if (!reported)
      engine::Log::Error("Renderer: the overlay names vertex ", maxIndex, " of ",
                         overlay.vertices.size(), "; the overlay is not drawn");
    reported = true;
    return;
  }
  if (!Ready(overlayProgram_)) return;  // logged

  // The index buffer binding is part of the vertex array, so the GL_ELEMENT_ARRAY_BUFFER calls
  // below need this bound first.
  gl::BindVertexArray(overlayVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  const size_t vboBytes = overlay.vertices.size() * sizeof(engine::Vertex2D);
  const size_t iboBytes = overlay.indices.size() * sizeof(uint32_t);
  if (vboBytes > overlayVboBytes_) {
    // Doubling spares a reallocation for each small growth: 20,000 bytes reserve 40,000, while
    // 1,000 reserve the 16,384 minimum.
    overlayVboBytes_ = std::max(vboBytes * 2, size_t{16 * 1024});
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVboBytes_), nullptr,
                   GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), overlay.vertices.data());
  if (iboBytes > overlayIboBytes_) {
    overlayIboBytes_ = std::max(iboBytes * 2, size_t{8 * 1024});
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayIboBytes_), nullptr,
                   GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes),
                    overlay.indices.data());

  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(viewportX_, viewportY_, width, height);
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  // Alpha takes a source factor of one so that coverage adds up: 0.5 over 0.5 gives 0.75, where
  // the colour factors would give 0.5.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Program& p = overlayProgram_;
  UseProgram(p);
  const GLint* u = p.engine;
  gl::Uniform2f(u[kScreenSize], static_cast<float>(std::max(width, 1)),
                static_cast<float>(std::max(height, 1)));
  const size_t indexCount = overlay.indices.size();
  for (const engine::DrawCommand2D& cmd : overlay.commands) {
    // Subtracting avoids a sum that could wrap. Of 12 indices, a command starting at 6 may use 6;
    // one asking for 7 is skipped.
    if (cmd.indexCount == 0 || cmd.firstIndex >= indexCount ||
        cmd.indexCount > indexCount - cmd.firstIndex)
      continue;
    // The clip holds x, y, width and height, and a negative width or height means unclipped.
    if (cmd.clip[2] >= 0.0f && cmd.clip[3] >= 0.0f) {
      gl::Enable(GL_SCISSOR_TEST);
      // Edges round outwards to keep partly covered pixels: x 10.4 with width 5.2 ends at 15.6, so
      // pixels 10 up to 16 are kept, 6 wide.
      const GLint x = static_cast<GLint>(std::floor(cmd.clip[0]));
      const GLint y = static_cast<GLint>(std::floor(cmd.clip[1]));
      gl::Scissor(viewportX_ + x, viewportY_ + y,
                  static_cast<GLsizei>(std::ceil(cmd.clip[0] + cmd.clip[2])) - x,
                  static_cast<GLsizei>(std::ceil(cmd.clip[1] + cmd.clip[3])) - y);
    } else if (viewportX_ != 0 || viewportY_ != 0) {
      gl::Enable(GL_SCISSOR_TEST);
      gl::Scissor(viewportX_, viewportY_, width, height);
    } else {
      // The command before may have left its scissor on.
      gl::Disable(GL_SCISSOR_TEST);
    }
    int mode = 0;
    if (cmd.mode == engine::DrawMode2D::SignedDistance) mode = 1;
    if (cmd.mode == engine::DrawMode2D::Gradient) mode = 2;
    if (u[kMode] >= 0) gl::Uniform1i(u[kMode], mode);
    // Unit 0 is where BuildProgram points uTexture. A null texture comes back as the white one.
    BindTexture(0, TextureFor(cmd.texture));
    if (mode == 2) {
      const glm::vec4 c0 = ToVec4(cmd.gradientColors[0]), c1 = ToVec4(cmd.gradientColors[1]);
      gl::Uniform4f(u[kGradientColor0], c0.x, c0.y, c0.z, c0.w);
      gl::Uniform4f(u[kGradientColor1], c1.x, c1.y, c1.z, c1.w);
      gl::Uniform2f(u[kGradientTimes], cmd.gradientTimes[0], cmd.gradientTimes[1]);
    }
    if (mode == 1 && u[kSoftness] >= 0) gl::Uniform1f(u[kSoftness], cmd.softness);
    // The offset is in bytes: first index 6 starts at byte 24.
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(size_t{cmd.firstIndex} * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  gl::Disable(GL_SCISSOR_TEST);
  gl::Enable(GL_DEPTH_TEST);
  // Clearing depth obeys this mask, so a later depth clear would do nothing with it off.
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
}

}  // namespace TintoryApp
