/*
 * Sets up the GL objects every frame shares, drives a frame from the world's cameras to the
 * overlay, and tears it all down. Init only records which shaders exist and builds the fixed
 * buffers; RenderFrame then collects what is to be drawn once and replays it for each camera, and
 * EndFrame paces the CPU against the GPU. DeviceLife is the state shared with texture and render
 * target handles: they hold it weakly, so a handle can be destroyed before or after the renderer.
 */
#include "app/render/GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

#include "app/render/GlRendererInternal.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Overlay.h"

namespace TintoryApp {

// Makes no GL call: the name is queued in DeviceLife for the renderer to delete later, so a
// texture can go without the context being current. `l` is declared before the lock so that the
// mutex is released before its owner can be.
GlRenderer::TextureGpu::~TextureGpu() {
  std::shared_ptr<DeviceLife> l = life.lock();
  if (!l) return;
  std::lock_guard<std::mutex> lock(l->mutex);
  l->textures.erase(this);
  if (id && l->contextAlive) l->released.push_back(id);
}

// Unlike a texture's copy, this one deletes its GL names at once, so it needs the context current.
GlRenderer::RenderTargetGpu::~RenderTargetGpu() {
  std::shared_ptr<DeviceLife> l = life.lock();
  if (!l) return;
  auto it = l->byCpu.find(cpu);
  // The entry is erased only if it is still ours; a newer copy may be registered under the same
  // CPU address.
  if (it != l->byCpu.end() && it->second == this) l->byCpu.erase(it);
  if (!l->contextAlive) return;
  if (fbo) gl::DeleteFramebuffers(1, &fbo);
  if (texture) gl::DeleteTextures(1, &texture);
}

GlRenderer::GlRenderer() : life_(std::make_shared<DeviceLife>()) {}

GlRenderer::~GlRenderer() {
  // Comes before the ready_ test, so engine::Graphics is not left pointing at a destroyed device
  // even if Init never ran.
  if (engine::Graphics::device() == this) engine::Graphics::Use(nullptr);
  if (!ready_) return;
  // Render textures still alive drop their GPU side now, while the context exists.
  for (auto& [cpu, target] : life_->byCpu) {
    if (target->fbo) gl::DeleteFramebuffers(1, &target->fbo);
    if (target->texture) gl::DeleteTextures(1, &target->texture);
    // Zeroed names keep the handle's own destructor from deleting them a second time.
    target->fbo = target->texture = 0;
  }
  {
    // Textures outliving us keep their handles, which then only forget themselves.
    std::lock_guard<std::mutex> lock(life_->mutex);
    for (TextureGpu* gpu : life_->textures) {
      gl::DeleteTextures(1, &gpu->id);
      gpu->id = 0;
    }
    if (!life_->released.empty())
      gl::DeleteTextures(static_cast<GLsizei>(life_->released.size()), life_->released.data());
    life_->released.clear();
    // Set under the same lock the texture handles take, so none can queue a name after the list
    // was emptied.
    life_->contextAlive = false;
  }
  if (previousFrame_) gl::DeleteSync(previousFrame_);
  for (auto& [mesh, gpu] : meshes_) {
    gl::DeleteVertexArrays(1, &gpu.vao);
    gl::DeleteBuffers(1, &gpu.vbo);
    gl::DeleteBuffers(1, &gpu.ibo);
  }
  auto dropProgram = [](Program& p) {
    if (p.id) gl::DeleteProgram(p.id);
  };
  for (auto& p : surfacePrograms_) dropProgram(*p);
  for (auto& [def, p] : blitPrograms_) dropProgram(*p);
  dropProgram(overlayProgram_);
  dropProgram(blitCopyProgram_);
  GLuint vaos[] = {particleVao_, overlayVao_, blitVao_};
  gl::DeleteVertexArrays(3, vaos);
  GLuint buffers[] = {particleCornerVbo_, particleInstanceVbo_, overlayVbo_, overlayIbo_, blitVbo_};
  gl::DeleteBuffers(5, buffers);
  // The scratch texture may never have been made; GL ignores the name 0 when deleting.
  GLuint textures[] = {whiteTexture_, scratchTexture_};
  gl::DeleteTextures(2, textures);
}

bool GlRenderer::Init(bool es, std::string& error) {
  es_ = es;
  error.clear();
  // Programs sit behind unique_ptr so their addresses hold while the vector grows: raw Program
  // pointers are kept below and in the draw items. Each keeps the address of its ShaderDef, which
  // must outlive it.
  for (const ShaderDef& def : SurfaceShaders()) {
    auto p = std::make_unique<Program>();
    p->def = &def;
    surfacePrograms_.push_back(std::move(p));
  }
  for (const BlitPassDef& pass : BlitPasses()) {
    auto p = std::make_unique<Program>();
    p->def = &pass.def;
    blitPrograms_.emplace_back(&pass, std::move(p));
  }
  overlayProgram_.def = &OverlayShader();
  blitCopyProgram_.def = &BlitCopyShader();
  standardProgram_ = SurfaceProgram("Standard");
  spriteProgram_ = SurfaceProgram("Sprite");
  particleProgram_ = SurfaceProgram("Particle");
  fillLineProgram_ = SurfaceProgram("FillLine");
  warned_.clear();

  gl::GenTextures(1, &whiteTexture_);
  gl::BindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  // Level 0 is the only level, so the minifying filter has to be one without mipmaps: GL's default
  // would leave the texture incomplete.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // Sampled as every uploaded texture is: a software driver compiles a shader variant for each
  // sampler setup a program meets, and a 1 x 1 texture looks the same either way.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // A sprite is a unit quad in the x-y plane facing -z, front faces clockwise.
  spriteQuad_ = std::make_shared<engine::Mesh>("sprite_quad");
  spriteQuad_->SetPositions(
      {{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
  spriteQuad_->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0.0f, 0.0f, -1.0f)));
  // Each uv is the corner's position plus 0.5: (-0.5, 0.5) becomes (0, 1).
  spriteQuad_->SetUV({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
  spriteQuad_->SetTriangles({{0, 1, 2}, {0, 2, 3}});

  // Particles: a corner strip shared by every billboard, per-instance centre+size, colour
  // and trail.
  const float corners[] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
  gl::GenVertexArrays(1, &particleVao_);
  gl::BindVertexArray(particleVao_);
  gl::GenBuffers(1, &particleCornerVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleCornerVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl::GenBuffers(1, &particleInstanceVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo_);
  // Locations 1 to 3 are enabled without a pointer yet; they must be given one before the first
  // particle draw.
  gl::EnableVertexAttribArray(1);
  gl::EnableVertexAttribArray(2);
  gl::EnableVertexAttribArray(3);
  // A divisor of 1 steps these once per particle while location 0 steps per corner: 3 particles
  // run the 4 corners 3 times.
  gl::VertexAttribDivisor(1, 1);
  gl::VertexAttribDivisor(2, 1);
  gl::VertexAttribDivisor(3, 1);

  // Two floats of position, two of uv and four of colour; padding or a new field would break the
  // float counts given below.
  static_assert(sizeof(engine::Vertex2D) == 8 * sizeof(float), "overlay vertex layout");
  gl::GenVertexArrays(1, &overlayVao_);
  gl::BindVertexArray(overlayVao_);
  gl::GenBuffers(1, &overlayVbo_);
  gl::GenBuffers(1, &overlayIbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  // The vertex array records the index buffer binding, so this has to happen while overlayVao_ is
  // bound.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
  const auto stride = static_cast<GLsizei>(sizeof(engine::Vertex2D));
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex2D, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex2D, uv)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex2D, color)));

  // The long edge from (3, -1) to (-1, 3) passes through (1, 1), so the whole clip square lies
  // inside one triangle.
  const float triangle[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};  // covers the target
  gl::GenVertexArrays(1, &blitVao_);
  gl::BindVertexArray(blitVao_);
  gl::GenBuffers(1, &blitVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, blitVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl::BindVertexArray(0);

  // Rows are tightly packed: with GL's default of 4, a row of 3 single-byte texels would be read
  // as 4 bytes.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  ready_ = true;
  return true;
}

// --- the frame ---------------------------------------------------------------------------

void GlRenderer::RenderFrame(engine::World& world, int width, int height) {
  if (!ready_) return;
  ++frame_;
  time_ = static_cast<float>(world.time().time);
  stats_.drawCalls = 0;
  // Runs before the draw items are collected, since they hold MeshGpu pointers that dropping a
  // copy would leave dangling.
  ForgetUnused();
  currentProgram_ = nullptr;

  CollectDrawItems(world);
  UploadParticles();

  // Cameras draw in increasing depth.
  std::vector<engine::Camera*>& cameras = cameras_;  // capacity kept
  cameras.clear();
  for (engine::GameObject* go : world.objects()) {
    if (!go->IsAlive() || !go->activeInHierarchy() || go->isPrototype()) continue;
    for (const auto& component : go->components())
      if (auto* cam = dynamic_cast<engine::Camera*>(component.get());
          cam && cam->IsAlive() && cam->enabled())
        cameras.push_back(cam);
  }
  // Stable, so cameras of equal depth keep their order in the world: depths 1, 0, 0 draw both
  // zeros as found, then the 1.
  std::stable_sort(
      cameras.begin(), cameras.end(),
      [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  if (viewportX_ != 0 || viewportY_ != 0) {  // the bars either side of the game
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(letterboxColor.r, letterboxColor.g, letterboxColor.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT);
  }
  // With no camera nothing else would clear the game's area. The scissor box limits the clear, as
  // glClear ignores the viewport, and depth writes must be on or the depth clear does nothing.
  if (cameras.empty()) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(viewportX_, viewportY_, width, height);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(viewportX_, viewportY_, width, height);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (engine::Camera* camera : cameras) DrawCamera(*camera, width, height);
  engine::ui::Overlay::Build(overlay_);
  DrawOverlay(overlay_, width, height);
  gl::BindVertexArray(0);
}

GlRenderer::Resources GlRenderer::resources() const {
  Resources r;
  r.meshes = meshes_.size();
  r.renderTargets = life_->byCpu.size();
  std::lock_guard<std::mutex> lock(life_->mutex);
  // Names handed back but not deleted yet still hold their memory.
  r.textures = life_->textures.size() + life_->released.size();
  // Released names add to the count above but not to the bytes. A 256 x 256 copy adds 262,144.
  for (const TextureGpu* gpu : life_->textures)
    r.textureBytes += static_cast<size_t>(gpu->width) * static_cast<size_t>(gpu->height) * 4;
  for (const auto& [cpu, gpu] : life_->byCpu)
    r.textureBytes += static_cast<size_t>(gpu->width) * static_cast<size_t>(gpu->height) * 4;
  return r;
}

void GlRenderer::EndFrame() {
  if (!ready_) return;
  // Programs are built on first use, a few in the frames after a scene or an effect appears.
  // Mesa keeps the GLSL built-in functions (about 6 MB) from the first compile until told the
  // compiler may go: told once the builds have settled, as a build after it makes them again
  // (about 3 ms).
  if (framesSinceBuild_ >= 0 && ++framesSinceBuild_ > kCompilerIdleFrames) {
    if (gl::ReleaseShaderCompiler) gl::ReleaseShaderCompiler();
    // Counting up from 0, the 61st call gets here (61 > 60); -1 then stops the count.
    framesSinceBuild_ = -1;
  }
  GLsync current = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (previousFrame_) {
    // A frame that is not done after this long is not going to be: go on rather than hang.
    constexpr GLuint64 kGiveUpNs = 5'000'000'000;
    // The flush bit makes sure the fence has been submitted, or the wait might never end. The
    // result is not looked at: done or timed out, the fence is deleted next.
    gl::ClientWaitSync(previousFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, kGiveUpNs);
    gl::DeleteSync(previousFrame_);
  }
  previousFrame_ = current;
}

void GlRenderer::ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgb) {
  const size_t texels =
      static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  // Shared with texture uploads, so its old contents are lost. A negative size counts as 0 texels.
  pixelBytes_.resize(texels * 4);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  // Read as RGBA, the pair of format and type OpenGL ES guarantees for such a framebuffer; the
  // loop below drops alpha, so texel 2 moves from bytes 8-10 to 6-8.
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixelBytes_.data());
  rgb.resize(texels * 3);
  for (size_t i = 0; i < texels; ++i) {
    rgb[i * 3 + 0] = pixelBytes_[i * 4 + 0];
    rgb[i * 3 + 1] = pixelBytes_[i * 4 + 1];
    rgb[i * 3 + 2] = pixelBytes_[i * 4 + 2];
  }
}

}  // namespace TintoryApp
