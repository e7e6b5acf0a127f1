#include "app/render/GlRendererInternal.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <mutex>

#include "platform/Log.h"

namespace TintoryApp {

using engine::Color;
using engine::Material;

namespace {

constexpr uint64_t kForgetAfterFrames = 600;  // undrawn for this long: the GPU copy goes
constexpr uint64_t kSweepEvery = 60;          // frames between looks for such copies

// Area-weighted vertex normals, for meshes that come without any.
void ComputeNormals(const engine::Mesh& mesh, std::vector<glm::vec3>& out) {
  out.assign(mesh.positions().size(), glm::vec3(0.0f));
  const auto& p = mesh.positions();
  for (const glm::uvec3& t : mesh.triangles()) {
    // Clockwise front faces in a left-handed frame: this order points the normal outwards.
    const glm::vec3 n = glm::cross(p[t.y] - p[t.x], p[t.z] - p[t.x]);
    out[t.x] += n;
    out[t.y] += n;
    out[t.z] += n;
  }
}

}  // namespace

// --- resources ---------------------------------------------------------------------------

GlRenderer::MeshGpu* GlRenderer::MeshFor(const std::shared_ptr<engine::Mesh>& mesh) {
  MeshGpu& e = meshes_[mesh.get()];
  e.lastUsedFrame = frame_;
  const bool same = e.vao && e.owner.lock().get() == mesh.get();
  if (same && e.revision == mesh->geometryRevision() && e.normalsData == mesh->normals().data() &&
      e.normalsSize == mesh->normals().size() && e.uvData == mesh->uv().data() &&
      e.uvSize == mesh->uv().size())
    return &e;

  if (!e.vao) {
    gl::GenVertexArrays(1, &e.vao);
    gl::GenBuffers(1, &e.vbo);
    gl::GenBuffers(1, &e.ibo);
    gl::BindVertexArray(e.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, e.vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    const auto stride = static_cast<GLsizei>(8 * sizeof(float));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(6 * sizeof(float)));
  } else {
    gl::BindVertexArray(e.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, e.vbo);
  }

  const auto& positions = mesh->positions();
  const std::vector<glm::vec3>* normals = &mesh->normals();
  if (normals->size() != positions.size()) {
    ComputeNormals(*mesh, computedNormals_);
    normals = &computedNormals_;
  }
  const auto& uv = mesh->uv();
  vertexStaging_.clear();
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::vec3 p = positions[i], n = (*normals)[i];
    const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
    vertexStaging_.insert(vertexStaging_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
  }
  static_assert(sizeof(glm::uvec3) == 3 * sizeof(uint32_t), "triangle indices are packed");
  const size_t vboBytes = vertexStaging_.size() * sizeof(float);
  const size_t iboBytes = mesh->triangles().size() * sizeof(glm::uvec3);
  if (vboBytes > e.vboBytes) {
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), vertexStaging_.data(),
                   GL_DYNAMIC_DRAW);
    e.vboBytes = vboBytes;
  } else if (vboBytes > 0) {
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), vertexStaging_.data());
  }
  if (iboBytes > e.iboBytes) {
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes),
                   mesh->triangles().data(), GL_DYNAMIC_DRAW);
    e.iboBytes = iboBytes;
  } else if (iboBytes > 0) {
    gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes),
                      mesh->triangles().data());
  }
  gl::BindVertexArray(0);

  e.owner = mesh;
  e.revision = mesh->geometryRevision();
  e.normalsData = mesh->normals().data();
  e.normalsSize = mesh->normals().size();
  e.uvData = mesh->uv().data();
  e.uvSize = mesh->uv().size();
  e.indexCount = static_cast<GLsizei>(mesh->triangles().size() * 3);
  const engine::Bounds b = mesh->bounds();
  e.localSpanY = {b.min().y, b.size().y};
  ++stats_.meshUploads;
  return &e;
}

// Uploads bind on a unit of their own: TextureFor runs while a draw's textures are being bound,
// and binding on the active unit would replace the texture just bound there (a painted
// object's main texture gave way to its paint texture).
void GlRenderer::UseUploadUnit() {
  gl::ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kUploadUnit));
}

// The texels of `t` as RGBA bytes for an upload: an 8-bit texture's own texels as they are, a
// float one's converted into the renderer's scratch buffer.
const void* GlRenderer::UploadBytes(const engine::Texture& t, size_t texels) {
  if (!t.isFloat()) return t.texels.data();
  pixelBytes_.resize(texels * 4);
  for (size_t i = 0; i < texels; ++i) {
    const engine::Color32 c = engine::Color32::From(t.floatTexels[i]);
    pixelBytes_[i * 4 + 0] = c.r;
    pixelBytes_[i * 4 + 1] = c.g;
    pixelBytes_[i * 4 + 2] = c.b;
    pixelBytes_[i * 4 + 3] = c.a;
  }
  return pixelBytes_.data();
}

GLuint GlRenderer::TextureFor(const engine::Texture* t) {
  if (t && t->deferred) engine::DrawDeferred(t);  // generated art is drawn when first shown
  if (!t || t->width <= 0 || t->height <= 0) return whiteTexture_;
  const size_t texels = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
  // A render texture's CPU side: what it shows is its GPU copy.
  if (auto it = life_->byCpu.find(t); it != life_->byCpu.end()) {
    RenderTargetGpu& target = *it->second;
    if (!target.everSynced || target.syncedRevision != t->revision) {
      if (t->texelCount() >= texels && target.width == t->width && target.height == t->height) {
        const void* bytes = UploadBytes(*t, texels);
        UseUploadUnit();
        gl::BindTexture(GL_TEXTURE_2D, target.texture);
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE,
                          bytes);
        ++stats_.renderTargetUploads;
        target.clearPending = false;  // the upload replaced every texel
      }
      target.syncedRevision = t->revision;
      target.everSynced = true;
    }
    ResolvePendingClear(target);
    return target.texture;
  }
  if (!t->texelsReleased && t->texelCount() < texels) return whiteTexture_;

  auto* held = static_cast<TextureGpu*>(t->gpu.device.get());
  if (!held || held->life.owner_before(life_) || life_.owner_before(held->life)) {
    // First drawn here (another device's copy, if any, goes).
    auto fresh = std::make_shared<TextureGpu>();
    fresh->owner = t;
    fresh->life = life_;
    held = fresh.get();
    t->gpu.device = std::move(fresh);
    std::lock_guard<std::mutex> lock(life_->mutex);
    life_->textures.insert(held);
  }
  TextureGpu& e = *held;
  e.lastUsedFrame = frame_;
  if (e.id && e.revision == t->revision && e.width == t->width && e.height == t->height)
    return e.id;
  if (t->texelsReleased) engine::DrawDeferred(t);  // given up after an upload: drawn again
  if (t->texelCount() < texels) return whiteTexture_;
  const void* bytes = UploadBytes(*t, texels);
  const bool resize = !e.id || e.width != t->width || e.height != t->height;
  if (!e.id) gl::GenTextures(1, &e.id);
  UseUploadUnit();
  gl::BindTexture(GL_TEXTURE_2D, e.id);
  if (resize) {
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   bytes);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE,
                      bytes);
  }
  e.revision = t->revision;
  e.width = t->width;
  e.height = t->height;
  ++stats_.textureUploads;
  // Drawn art is only ever read again for another upload, which its recipe can draw anew.
  const_cast<engine::Texture*>(t)->ReleaseDrawnTexels();
  return e.id;
}

GlRenderer::RenderTargetGpu& GlRenderer::TargetFor(const engine::RenderTexture& target) {
  auto* existing = static_cast<RenderTargetGpu*>(target.backendData.get());
  auto it = life_->byCpu.find(&target.cpu);
  if (existing && it != life_->byCpu.end() && it->second == existing &&
      existing->width == target.width() && existing->height == target.height())
    return *existing;

  auto gpu = std::make_shared<RenderTargetGpu>();
  gpu->width = std::max(1, target.width());
  gpu->height = std::max(1, target.height());
  gpu->cpu = &target.cpu;
  gpu->life = life_;
  gl::GenTextures(1, &gpu->texture);
  gl::BindTexture(GL_TEXTURE_2D, gpu->texture);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gpu->width, gpu->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::GenFramebuffers(1, &gpu->fbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, gpu->fbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu->texture, 0);
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    engine::Log::Error("Renderer: render texture \"", target.name(), "\" (", gpu->width, "x",
                       gpu->height, ") cannot be drawn into");
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  // The handle belongs to the render texture; only the device reads or replaces it.
  RenderTargetGpu* raw = gpu.get();
  const_cast<engine::RenderTexture&>(target).backendData = std::move(gpu);
  life_->byCpu[&target.cpu] = raw;
  return *raw;
}

void GlRenderer::SyncTarget(const engine::RenderTexture& target) {
  TextureFor(&target.cpu);  // uploads the CPU side when it changed since the GPU last matched
}

void GlRenderer::DeleteReleasedTextures() {
  std::vector<GLuint> released;
  {
    std::lock_guard<std::mutex> lock(life_->mutex);
    released.swap(life_->released);
  }
  if (!released.empty()) gl::DeleteTextures(static_cast<GLsizei>(released.size()), released.data());
}

void GlRenderer::ForgetUnused() {
  DeleteReleasedTextures();
  const bool sweep = frame_ % kSweepEvery == 0;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired() ||
        (sweep && it->second.lastUsedFrame + kForgetAfterFrames < frame_)) {
      gl::DeleteVertexArrays(1, &it->second.vao);
      gl::DeleteBuffers(1, &it->second.vbo);
      gl::DeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  if (!sweep) return;
  // Textures that stay loaded (the gallery's pictures, a past level's art) but are not being
  // drawn give their GPU copy up.
  std::vector<const engine::Texture*> idle;
  {
    std::lock_guard<std::mutex> lock(life_->mutex);
    for (const TextureGpu* gpu : life_->textures)
      if (gpu->lastUsedFrame + kForgetAfterFrames < frame_) idle.push_back(gpu->owner);
  }
  for (const engine::Texture* t : idle) t->gpu.device.reset();
  DeleteReleasedTextures();
}

}  // namespace TintoryApp
