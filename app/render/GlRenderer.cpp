#include "app/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <mutex>
#include <unordered_set>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Overlay.h"

namespace TintoryApp {

using engine::Color;
using engine::Material;

// A render texture's GPU side. Its handle lives in RenderTexture::backendData, so it can outlive
// the renderer (and the context): it then only forgets itself.
struct GlRenderer::RenderTargetGpu {
  GLuint texture = 0;
  GLuint fbo = 0;
  int width = 0, height = 0;
  const engine::Texture* cpu = nullptr;
  uint64_t syncedRevision = 0;  // the CPU side's revision the GPU copy matches
  bool everSynced = false;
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

GlRenderer::TextureGpu::~TextureGpu() {
  std::shared_ptr<DeviceLife> l = life.lock();
  if (!l) return;
  std::lock_guard<std::mutex> lock(l->mutex);
  l->textures.erase(this);
  if (id && l->contextAlive) l->released.push_back(id);
}

GlRenderer::RenderTargetGpu::~RenderTargetGpu() {
  std::shared_ptr<DeviceLife> l = life.lock();
  if (!l) return;
  auto it = l->byCpu.find(cpu);
  if (it != l->byCpu.end() && it->second == this) l->byCpu.erase(it);
  if (!l->contextAlive) return;
  if (fbo) gl::DeleteFramebuffers(1, &fbo);
  if (texture) gl::DeleteTextures(1, &texture);
}

namespace {

constexpr const char* kEngineUniformNames[] = {
    "uModel",          "uViewProj",       "uNormalMatrix",  "uCameraPos",     "uLightDir",
    "uLightColor",     "uSkyColor",       "uGroundColor",   "uTint",          "uTime",
    "uLocalSpanY",     "uCameraRight",    "uCameraUp",      "uProjectorView", "uProjectorProj",
    "uProjectorDir",   "uProjectorFar",   "uScreenSize",    "uTexture",       "uMode",
    "uGradientColor0", "uGradientColor1", "uGradientTimes", "uSoftness",      "uTexelSize",
};

// The scene's light is shared out between the sun and a sky / ground fill, which keeps shadows
// soft and colours readable.
constexpr float kSunScale = 0.8f;
const glm::vec3 kSkyAmbient(0.50f, 0.55f, 0.62f);
const glm::vec3 kGroundAmbient(0.36f, 0.33f, 0.31f);

constexpr uint64_t kForgetAfterFrames = 600;  // undrawn for this long: the GPU copy goes
constexpr uint64_t kSweepEvery = 60;          // frames between looks for such copies

glm::vec4 ToVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;  // NaN too
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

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

GLuint CompileStage(GLenum stage, const std::string& source, std::string& log) {
  const GLuint shader = gl::CreateShader(stage);
  const char* text = source.c_str();
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    log.assign(static_cast<size_t>(std::max(length, 1)), '\0');
    gl::GetShaderInfoLog(shader, length, nullptr, log.data());
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

bool BoxesOverlap(glm::vec3 aMin, glm::vec3 aMax, glm::vec3 bMin, glm::vec3 bMax) {
  return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y &&
         aMin.z <= bMax.z && aMax.z >= bMin.z;
}

}  // namespace

GlRenderer::GlRenderer() : life_(std::make_shared<DeviceLife>()) {}

GlRenderer::~GlRenderer() {
  if (engine::Graphics::device() == this) engine::Graphics::Use(nullptr);
  if (!ready_) return;
  // Render textures still alive drop their GPU side now, while the context exists.
  for (auto& [cpu, target] : life_->byCpu) {
    if (target->fbo) gl::DeleteFramebuffers(1, &target->fbo);
    if (target->texture) gl::DeleteTextures(1, &target->texture);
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
  GLuint textures[] = {whiteTexture_, scratchTexture_};
  gl::DeleteTextures(2, textures);
}

// --- programs ----------------------------------------------------------------------------

bool GlRenderer::BuildProgram(const ShaderDef& def, Program& out, std::string& error) {
  std::string log;
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, Prelude(es_) + def.vertex, log);
  if (!vs) {
    error = "shader \"" + def.name + "\" (vertex): " + log;
    return false;
  }
  const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, Prelude(es_) + def.fragment, log);
  if (!fs) {
    gl::DeleteShader(vs);
    error = "shader \"" + def.name + "\" (fragment): " + log;
    return false;
  }
  const GLuint id = gl::CreateProgram();
  gl::AttachShader(id, vs);
  gl::AttachShader(id, fs);
  gl::LinkProgram(id);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::GetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    log.assign(static_cast<size_t>(std::max(length, 1)), '\0');
    gl::GetProgramInfoLog(id, length, nullptr, log.data());
    gl::DeleteProgram(id);
    error = "shader \"" + def.name + "\" (link): " + log;
    return false;
  }

  out.def = &def;
  out.id = id;
  gl::UseProgram(id);
  for (int u = 0; u < kEngineUniformCount; ++u)
    out.engine[u] = gl::GetUniformLocation(id, kEngineUniformNames[u]);
  if (out.engine[kTexture] >= 0) {
    gl::Uniform1i(out.engine[kTexture], 0);
    out.textureUnits = 1;
  }
  GLint count = 0;
  gl::GetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    gl::GetActiveUniform(id, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
    std::string n(name, static_cast<size_t>(length));
    if (n.empty() || n[0] != '_') continue;  // the renderer's own inputs are set apart
    Program::Property p;
    p.name = n;
    p.location = gl::GetUniformLocation(id, n.c_str());
    p.type = type;
    for (const UniformDefault& d : def.defaults)
      if (n == d.name) p.fallback = d.value;
    if (type == GL_SAMPLER_2D) {
      p.unit = out.textureUnits++;
      gl::Uniform1i(p.location, p.unit);
    }
    out.properties.push_back(std::move(p));
  }
  for (const UniformDefault& d : def.defaults) {  // e.g. uTint, which is not a property
    if (d.name[0] == 'u') {
      const GLint loc = gl::GetUniformLocation(id, d.name);
      if (loc >= 0) gl::Uniform4fv(loc, 1, glm::value_ptr(d.value));
    }
  }
  gl::UseProgram(0);
  currentProgram_ = nullptr;
  return true;
}

bool GlRenderer::Init(bool es, std::string& error) {
  es_ = es;
  for (const ShaderDef& def : SurfaceShaders()) {
    auto p = std::make_unique<Program>();
    if (!BuildProgram(def, *p, error)) return false;
    surfacePrograms_.push_back(std::move(p));
  }
  for (const BlitPassDef& pass : BlitPasses()) {
    auto p = std::make_unique<Program>();
    if (!BuildProgram(pass.def, *p, error)) return false;
    blitPrograms_.emplace_back(&pass, std::move(p));
  }
  if (!BuildProgram(OverlayShader(), overlayProgram_, error)) return false;
  if (!BuildProgram(BlitCopyShader(), blitCopyProgram_, error)) return false;
  standardProgram_ = SurfaceProgram("Standard");
  spriteProgram_ = SurfaceProgram("Sprite");
  particleProgram_ = SurfaceProgram("Particle");
  fillLineProgram_ = SurfaceProgram("FillLine");
  warned_.clear();

  gl::GenTextures(1, &whiteTexture_);
  gl::BindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // A sprite is a unit quad in the x-y plane facing -z, front faces clockwise.
  spriteQuad_ = std::make_shared<engine::Mesh>("sprite_quad");
  spriteQuad_->SetPositions(
      {{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
  spriteQuad_->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0.0f, 0.0f, -1.0f)));
  spriteQuad_->SetUV({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
  spriteQuad_->SetTriangles({{0, 1, 2}, {0, 2, 3}});

  // Particles: a corner strip shared by every billboard, per-instance centre+size and colour.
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
  gl::EnableVertexAttribArray(1);
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribDivisor(1, 1);
  gl::VertexAttribDivisor(2, 1);

  static_assert(sizeof(engine::Vertex2D) == 8 * sizeof(float), "overlay vertex layout");
  gl::GenVertexArrays(1, &overlayVao_);
  gl::BindVertexArray(overlayVao_);
  gl::GenBuffers(1, &overlayVbo_);
  gl::GenBuffers(1, &overlayIbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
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

  const float triangle[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};  // covers the target
  gl::GenVertexArrays(1, &blitVao_);
  gl::BindVertexArray(blitVao_);
  gl::GenBuffers(1, &blitVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, blitVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl::BindVertexArray(0);

  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  ready_ = true;
  return true;
}

GlRenderer::Program* GlRenderer::SurfaceProgram(const std::string& shader) {
  for (auto& p : surfacePrograms_)
    if (p->def->name == shader) return p.get();
  if (std::find(warned_.begin(), warned_.end(), shader) == warned_.end()) {
    engine::Log::Warning("Renderer: no shader named \"", shader, "\"; drawing with \"Standard\"");
    warned_.push_back(shader);
  }
  return standardProgram_;
}

GlRenderer::Program* GlRenderer::BlitProgram(const std::string& shader, int pass) {
  for (auto& [def, p] : blitPrograms_)
    if (def->shader == shader && def->pass == pass) return p.get();
  const std::string key = shader + "#" + std::to_string(pass);
  if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
    engine::Log::Warning("Renderer: shader \"", shader, "\" has no render-texture pass ", pass,
                         "; copying the source instead");
    warned_.push_back(key);
  }
  return &blitCopyProgram_;
}

// --- uniforms and state ------------------------------------------------------------------

void GlRenderer::UseProgram(Program& program) {
  if (currentProgram_ != &program) {
    gl::UseProgram(program.id);
    currentProgram_ = &program;
  }
  if (program.viewStamp != view_.stamp) SetViewUniforms(program);
}

void GlRenderer::SetViewUniforms(Program& p) {
  p.viewStamp = view_.stamp;
  const GLint* u = p.engine;
  if (u[kViewProj] >= 0)
    gl::UniformMatrix4fv(u[kViewProj], 1, GL_FALSE, glm::value_ptr(view_.viewProj));
  if (u[kCameraPos] >= 0)
    gl::Uniform3f(u[kCameraPos], view_.cameraPos.x, view_.cameraPos.y, view_.cameraPos.z);
  if (u[kCameraRight] >= 0)
    gl::Uniform3f(u[kCameraRight], view_.cameraRight.x, view_.cameraRight.y, view_.cameraRight.z);
  if (u[kCameraUp] >= 0)
    gl::Uniform3f(u[kCameraUp], view_.cameraUp.x, view_.cameraUp.y, view_.cameraUp.z);
  if (u[kLightDir] >= 0)
    gl::Uniform3f(u[kLightDir], view_.lightDir.x, view_.lightDir.y, view_.lightDir.z);
  if (u[kLightColor] >= 0)
    gl::Uniform3f(u[kLightColor], view_.lightColor.x, view_.lightColor.y, view_.lightColor.z);
  if (u[kSkyColor] >= 0) gl::Uniform3f(u[kSkyColor], kSkyAmbient.x, kSkyAmbient.y, kSkyAmbient.z);
  if (u[kGroundColor] >= 0)
    gl::Uniform3f(u[kGroundColor], kGroundAmbient.x, kGroundAmbient.y, kGroundAmbient.z);
  if (u[kTime] >= 0) gl::Uniform1f(u[kTime], time_);
}

void GlRenderer::BindTexture(int unit, GLuint texture) {
  gl::ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  gl::BindTexture(GL_TEXTURE_2D, texture);
}

void GlRenderer::SetMaterialUniforms(Program& program, const Material* material,
                                     const engine::Texture* mainTextureOverride) {
  for (const Program::Property& p : program.properties) {
    const Material::Value* value = nullptr;
    if (material) {
      auto it = material->properties().find(p.name);
      if (it != material->properties().end()) value = &it->second;
    }
    switch (p.type) {
      case GL_FLOAT_VEC4:
      case GL_FLOAT_VEC3:
      case GL_FLOAT_VEC2: {
        glm::vec4 v = p.fallback;
        if (value) {
          if (const Color* c = std::get_if<Color>(value)) v = ToVec4(*c);
          if (const glm::vec4* g = std::get_if<glm::vec4>(value)) v = *g;
        }
        if (p.type == GL_FLOAT_VEC4)
          gl::Uniform4f(p.location, v.x, v.y, v.z, v.w);
        else if (p.type == GL_FLOAT_VEC3)
          gl::Uniform3f(p.location, v.x, v.y, v.z);
        else
          gl::Uniform2f(p.location, v.x, v.y);
        break;
      }
      case GL_FLOAT: {
        float v = p.fallback.x;
        if (value) {
          if (const float* f = std::get_if<float>(value)) v = *f;
          if (const int* i = std::get_if<int>(value)) v = static_cast<float>(*i);
        }
        gl::Uniform1f(p.location, v);
        break;
      }
      case GL_INT: {
        int v = static_cast<int>(p.fallback.x);
        if (value) {
          if (const int* i = std::get_if<int>(value)) v = *i;
          if (const float* f = std::get_if<float>(value)) v = static_cast<int>(*f);
        }
        gl::Uniform1i(p.location, v);
        break;
      }
      case GL_SAMPLER_2D: {
        const engine::Texture* t = nullptr;
        if (value)
          if (auto* const* tp = std::get_if<const engine::Texture*>(value)) t = *tp;
        if (mainTextureOverride && p.name == "_MainTex") t = mainTextureOverride;
        BindTexture(p.unit, TextureFor(t));
        break;
      }
      default:
        break;
    }
  }
}

void GlRenderer::ApplyState(const ShaderDef& def, bool mirrored) {
  if (def.blend == BlendMode::Alpha) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl::Disable(GL_BLEND);
  }
  gl::DepthMask(def.depthWrite ? GL_TRUE : GL_FALSE);
  if (def.cull == CullMode::None) {
    gl::Disable(GL_CULL_FACE);
  } else {
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(def.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  // Front faces wind clockwise in this engine; a mirroring transform reverses the winding.
  gl::FrontFace(mirrored ? GL_CCW : GL_CW);
}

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

GLuint GlRenderer::TextureFor(const engine::Texture* t) {
  engine::DrawDeferred(t);  // generated art is drawn the first time it is shown
  if (!t || t->width <= 0 || t->height <= 0) return whiteTexture_;
  const size_t texels = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
  // A render texture's CPU side: what it shows is its GPU copy.
  if (auto it = life_->byCpu.find(t); it != life_->byCpu.end()) {
    RenderTargetGpu& target = *it->second;
    if (!target.everSynced || target.syncedRevision != t->revision) {
      if (t->pixels.size() >= texels && target.width == t->width && target.height == t->height) {
        pixelBytes_.resize(texels * 4);
        for (size_t i = 0; i < texels; ++i) {
          const Color& c = t->pixels[i];
          pixelBytes_[i * 4 + 0] = ToByte(c.r);
          pixelBytes_[i * 4 + 1] = ToByte(c.g);
          pixelBytes_[i * 4 + 2] = ToByte(c.b);
          pixelBytes_[i * 4 + 3] = ToByte(c.a);
        }
        UseUploadUnit();
        gl::BindTexture(GL_TEXTURE_2D, target.texture);
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE,
                          pixelBytes_.data());
        ++stats_.renderTargetUploads;
      }
      target.syncedRevision = t->revision;
      target.everSynced = true;
    }
    return target.texture;
  }
  if (t->pixels.size() < texels) return whiteTexture_;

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
  pixelBytes_.resize(texels * 4);
  for (size_t i = 0; i < texels; ++i) {
    const Color& c = t->pixels[i];
    pixelBytes_[i * 4 + 0] = ToByte(c.r);
    pixelBytes_[i * 4 + 1] = ToByte(c.g);
    pixelBytes_[i * 4 + 2] = ToByte(c.b);
    pixelBytes_[i * 4 + 3] = ToByte(c.a);
  }
  const bool resize = !e.id || e.width != t->width || e.height != t->height;
  if (!e.id) gl::GenTextures(1, &e.id);
  UseUploadUnit();
  gl::BindTexture(GL_TEXTURE_2D, e.id);
  if (resize) {
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixelBytes_.data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE,
                      pixelBytes_.data());
  }
  e.revision = t->revision;
  e.width = t->width;
  e.height = t->height;
  ++stats_.textureUploads;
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

// --- render textures (engine::GraphicsDevice) -------------------------------------------

void GlRenderer::Clear(engine::RenderTexture& target, Color color) {
  RenderTargetGpu& gpu = TargetFor(target);
  gl::BindFramebuffer(GL_FRAMEBUFFER, gpu.fbo);
  gl::Viewport(0, 0, gpu.width, gpu.height);
  gl::Disable(GL_SCISSOR_TEST);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::ClearColor(color.r, color.g, color.b, color.a);
  gl::Clear(GL_COLOR_BUFFER_BIT);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gpu.syncedRevision = target.cpu.revision;  // the CPU side was filled with the same colour
  gpu.everSynced = true;
  ++target.gpuRevision;
}

void GlRenderer::Blit(const engine::Texture* source, const engine::RenderTexture* sourceTarget,
                      engine::RenderTexture& target, const Material& material, int pass) {
  RenderTargetGpu& dst = TargetFor(target);
  SyncTarget(target);
  GLuint sourceTexture = whiteTexture_;
  if (sourceTarget) {
    RenderTargetGpu& src = TargetFor(*sourceTarget);
    SyncTarget(*sourceTarget);
    sourceTexture = src.texture;
  } else {
    sourceTexture = TextureFor(source);
  }
  Program& program = *BlitProgram(material.shader, pass);

  // A pass may not read the texture it draws into: such reads see a copy taken first.
  bool readsTarget = sourceTexture == dst.texture;
  for (const auto& [name, value] : material.properties())
    if (auto* const* t = std::get_if<const engine::Texture*>(&value); t && *t == &target.cpu)
      readsTarget = true;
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
  pixelBytes_.resize(texels * 4);
  gl::BindFramebuffer(GL_FRAMEBUFFER, gpu.fbo);
  gl::ReadPixels(0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, pixelBytes_.data());
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  out.width = gpu.width;
  out.height = gpu.height;
  out.pixels.resize(texels);
  for (size_t i = 0; i < texels; ++i) {
    out.pixels[i] = Color(static_cast<float>(pixelBytes_[i * 4 + 0]) / 255.0f,
                          static_cast<float>(pixelBytes_[i * 4 + 1]) / 255.0f,
                          static_cast<float>(pixelBytes_[i * 4 + 2]) / 255.0f, 1.0f);
  }
  out.Touch();
  if (&out == &source.cpu) gpu.syncedRevision = out.revision;  // read back into itself
}

// --- the frame ---------------------------------------------------------------------------

void GlRenderer::CollectDrawItems(engine::World& world) {
  opaque_.clear();
  transparent_.clear();
  projectors_.clear();
  particleData_.clear();
  bool haveLight = false;
  view_.lightDir = glm::normalize(glm::vec3(-0.3f, 0.8f, -0.5f));
  view_.lightColor = glm::vec3(0.6f);

  for (engine::GameObject* go : world.objects()) {
    if (!go->IsAlive() || !go->activeInHierarchy() || go->isPrototype()) continue;
    for (const auto& component : go->components()) {
      engine::Component* c = component.get();
      if (!c->IsAlive() || !c->enabled()) continue;

      if (auto* light = dynamic_cast<engine::Light*>(c)) {
        if (!haveLight && light->type == engine::LightType::Directional) {
          haveLight = true;
          view_.lightDir = -glm::normalize(light->transform()->forward());
          view_.lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) *
                             light->intensity * kSunScale;
        }
        continue;
      }
      if (auto* projector = dynamic_cast<engine::Projector*>(c)) {
        if (!projector->material) continue;
        ProjectorItem p;
        p.material = projector->material.get();
        p.program = projector->material->shader == "FillLine"
                        ? fillLineProgram_
                        : SurfaceProgram(projector->material->shader);
        if (p.program->def->name != "FillLine") p.program = fillLineProgram_;
        p.view = projector->viewMatrix();
        p.proj = projector->projectionMatrix();
        p.dir = glm::normalize(projector->transform()->forward());
        p.farPlane = projector->farClipPlane;
        const glm::mat4 inv = glm::inverse(p.proj * p.view);
        p.boxMin = glm::vec3(1e30f);
        p.boxMax = glm::vec3(-1e30f);
        for (int k = 0; k < 8; ++k) {
          const glm::vec4 ndc((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f,
                              (k & 4) ? 1.0f : -1.0f, 1.0f);
          glm::vec4 w = inv * ndc;
          const glm::vec3 pt = glm::vec3(w) / w.w;
          p.boxMin = glm::min(p.boxMin, pt);
          p.boxMax = glm::max(p.boxMax, pt);
        }
        projectors_.push_back(p);
        continue;
      }
      auto* renderer = dynamic_cast<engine::Renderer*>(c);
      if (!renderer) continue;

      DrawItem item;
      if (auto* meshRenderer = dynamic_cast<engine::MeshRenderer*>(renderer)) {
        const auto* filter = go->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh() || filter->sharedMesh()->triangleCount() == 0)
          continue;
        item.kind = ItemKind::Mesh;
        item.model = go->transform()->localToWorldMatrix();
        const float det = glm::determinant(glm::mat3(item.model));
        if (!(std::abs(det) > 1e-12f)) continue;  // flattened to nothing (or not finite)
        item.mirrored = det < 0.0f;
        item.mesh = MeshFor(filter->sharedMesh());
        const engine::Bounds b = meshRenderer->bounds();
        item.boundsMin = b.min();
        item.boundsMax = b.max();
        bool firstSlot = true;
        for (const auto& material : renderer->sharedMaterials()) {
          if (!material) continue;
          DrawItem slot = item;
          slot.material = material.get();
          slot.program = SurfaceProgram(material->shader);
          if (slot.program->def->layout != VertexLayout::Mesh) slot.program = standardProgram_;
          slot.queue = material->renderQueue;
          if (slot.program->def->transparentByDefault && slot.queue == Material::kGeometryQueue)
            slot.queue = Material::kTransparentQueue;
          slot.firstSlot = firstSlot;
          firstSlot = false;
          (slot.queue >= Material::kTransparentQueue ? transparent_ : opaque_).push_back(slot);
        }
        continue;
      }
      if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer)) {
        const glm::vec2 size = sprite->localSize();
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        item.kind = ItemKind::Sprite;
        item.model = go->transform()->localToWorldMatrix() *
                     glm::scale(glm::mat4(1.0f), glm::vec3(sprite->flipX ? -size.x : size.x,
                                                           sprite->flipY ? -size.y : size.y, 1.0f));
        const float det = glm::determinant(glm::mat3(item.model));
        if (!(std::abs(det) > 1e-12f)) continue;
        item.mirrored = det < 0.0f;
        item.mesh = MeshFor(spriteQuad_);
        item.tint = ToVec4(sprite->color);
        item.mainTexture = sprite->sprite->texture;
        item.sortingOrder = sprite->sortingOrder;
        item.material = sprite->sharedMaterial().get();
        item.program = item.material ? SurfaceProgram(item.material->shader) : spriteProgram_;
        if (item.program->def->layout != VertexLayout::Mesh) item.program = spriteProgram_;
        item.queue = Material::kTransparentQueue;
        if (item.material && !(item.program->def->transparentByDefault &&
                               item.material->renderQueue == Material::kGeometryQueue))
          item.queue = item.material->renderQueue;
        const engine::Bounds b = sprite->bounds();
        item.boundsMin = b.min();
        item.boundsMax = b.max();
        (item.queue >= Material::kTransparentQueue ? transparent_ : opaque_).push_back(item);
        continue;
      }
      if (auto* particles = dynamic_cast<engine::ParticleSystemRenderer*>(renderer)) {
        const int count = particles->particleCount();
        if (count <= 0) continue;
        const auto positions = particles->positions();
        const auto colors = particles->colors();
        const auto sizes = particles->sizes();
        item.kind = ItemKind::Particles;
        item.material = particles->sharedMaterial().get();
        item.program = item.material ? SurfaceProgram(item.material->shader) : particleProgram_;
        if (item.program->def->layout != VertexLayout::Particle) item.program = particleProgram_;
        item.queue = Material::kTransparentQueue;
        if (item.material && item.material->renderQueue > Material::kTransparentQueue)
          item.queue = item.material->renderQueue;
        item.firstParticle = static_cast<int>(particleData_.size() / 8);
        item.particleCount = count;
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
          const glm::vec3 p = positions[i];
          const Color col = colors[i];
          particleData_.insert(particleData_.end(),
                               {p.x, p.y, p.z, sizes[i], col.r, col.g, col.b, col.a});
        }
        const engine::Bounds b = particles->bounds();
        item.boundsMin = b.min();
        item.boundsMax = b.max();
        transparent_.push_back(item);
        continue;
      }
    }
  }
}

void GlRenderer::UploadParticles() {
  if (particleData_.empty()) return;
  const size_t bytes = particleData_.size() * sizeof(float);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo_);
  if (bytes > particleInstanceBytes_) {
    // Room to grow, so a stream that keeps pouring does not reallocate every frame.
    const size_t capacity = std::max(bytes * 2, size_t{64 * 1024});
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    particleInstanceBytes_ = capacity;
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleData_.data());
}

void GlRenderer::DrawItemNow(DrawItem& item) {
  Program& p = *item.program;
  UseProgram(p);
  ApplyState(*p.def, item.mirrored);
  const GLint* u = p.engine;
  if (u[kTint] >= 0) gl::Uniform4f(u[kTint], item.tint.x, item.tint.y, item.tint.z, item.tint.w);
  if (item.kind == ItemKind::Particles) {
    SetMaterialUniforms(p, item.material, nullptr);
    gl::BindVertexArray(particleVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo_);
    const auto stride = static_cast<GLsizei>(8 * sizeof(float));
    const size_t base = static_cast<size_t>(item.firstParticle) * 8 * sizeof(float);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + 4 * sizeof(float)));
    gl::DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, item.particleCount);
    ++stats_.drawCalls;
    return;
  }
  if (u[kModel] >= 0) gl::UniformMatrix4fv(u[kModel], 1, GL_FALSE, glm::value_ptr(item.model));
  if (u[kNormalMatrix] >= 0) {
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    gl::UniformMatrix3fv(u[kNormalMatrix], 1, GL_FALSE, glm::value_ptr(normal));
  }
  if (u[kLocalSpanY] >= 0)
    gl::Uniform2f(u[kLocalSpanY], item.mesh->localSpanY.x, item.mesh->localSpanY.y);
  SetMaterialUniforms(p, item.material, item.mainTexture);
  gl::BindVertexArray(item.mesh->vao);
  gl::DrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

void GlRenderer::DrawProjectors() {
  if (projectors_.empty()) return;
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(-1.0f, -2.0f);
  for (const ProjectorItem& proj : projectors_) {
    Program& p = *proj.program;
    UseProgram(p);
    ApplyState(*p.def, false);
    const GLint* u = p.engine;
    if (u[kProjectorView] >= 0)
      gl::UniformMatrix4fv(u[kProjectorView], 1, GL_FALSE, glm::value_ptr(proj.view));
    if (u[kProjectorProj] >= 0)
      gl::UniformMatrix4fv(u[kProjectorProj], 1, GL_FALSE, glm::value_ptr(proj.proj));
    if (u[kProjectorDir] >= 0) gl::Uniform3f(u[kProjectorDir], proj.dir.x, proj.dir.y, proj.dir.z);
    if (u[kProjectorFar] >= 0) gl::Uniform1f(u[kProjectorFar], proj.farPlane);
    if (u[kTint] >= 0) gl::Uniform4f(u[kTint], 1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialUniforms(p, proj.material, nullptr);
    for (std::vector<DrawItem>* list : {&opaque_, &transparent_}) {
      for (const DrawItem& item : *list) {
        if (item.kind != ItemKind::Mesh || !item.firstSlot) continue;
        if (!BoxesOverlap(item.boundsMin, item.boundsMax, proj.boxMin, proj.boxMax)) continue;
        if (u[kModel] >= 0)
          gl::UniformMatrix4fv(u[kModel], 1, GL_FALSE, glm::value_ptr(item.model));
        if (u[kNormalMatrix] >= 0) {
          const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
          gl::UniformMatrix3fv(u[kNormalMatrix], 1, GL_FALSE, glm::value_ptr(normal));
        }
        gl::BindVertexArray(item.mesh->vao);
        gl::DrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
      }
    }
  }
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  gl::DepthFunc(GL_LESS);
}

void GlRenderer::DrawCamera(const engine::Camera& camera, int width, int height) {
  const engine::Transform* t = camera.transform();
  view_.viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  view_.cameraPos = t->position();
  view_.cameraRight = t->right();
  view_.cameraUp = t->up();
  view_.stamp = ++viewCounter_;

  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, width, height);
  gl::Disable(GL_SCISSOR_TEST);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::DepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case engine::CameraClearFlags::Skybox:
    case engine::CameraClearFlags::SolidColor: {
      const Color& c = camera.backgroundColor;
      gl::ClearColor(c.r, c.g, c.b, 1.0f);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case engine::CameraClearFlags::Depth:
      gl::Clear(GL_DEPTH_BUFFER_BIT);
      break;
    case engine::CameraClearFlags::Nothing:
      break;
  }
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);

  for (std::vector<DrawItem>* list : {&opaque_, &transparent_}) {
    for (DrawItem& item : *list) {
      const glm::vec3 d = (item.boundsMin + item.boundsMax) * 0.5f - view_.cameraPos;
      item.distance = glm::dot(d, d);
    }
  }
  // Opaque: near to far, so hidden surfaces fail the depth test before shading.
  sorted_.clear();
  for (DrawItem& item : opaque_) sorted_.push_back(&item);
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->queue != b->queue) return a->queue < b->queue;
    const bool ab = a->program->def->blend != BlendMode::Opaque;
    const bool bb = b->program->def->blend != BlendMode::Opaque;
    if (ab != bb) return ab < bb;
    return ab ? a->distance > b->distance : a->distance < b->distance;
  });
  for (DrawItem* item : sorted_) DrawItemNow(*item);

  sorted_.clear();
  for (DrawItem& item : transparent_) sorted_.push_back(&item);
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->queue != b->queue) return a->queue < b->queue;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->distance > b->distance;  // back to front
  });
  for (DrawItem* item : sorted_) DrawItemNow(*item);

  DrawProjectors();
  gl::DepthMask(GL_TRUE);
}

void GlRenderer::DrawOverlay(const engine::DrawList2D& overlay, int width, int height) {
  if (!ready_ || overlay.commands.empty() || overlay.indices.empty()) return;
  uint32_t maxIndex = 0;
  for (uint32_t i : overlay.indices) maxIndex = std::max(maxIndex, i);
  if (maxIndex >= overlay.vertices.size()) {
    static bool reported = false;
    if (!reported)
      engine::Log::Error("Renderer: the overlay names vertex ", maxIndex, " of ",
                         overlay.vertices.size(), "; the overlay is not drawn");
    reported = true;
    return;
  }

  gl::BindVertexArray(overlayVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  const size_t vboBytes = overlay.vertices.size() * sizeof(engine::Vertex2D);
  const size_t iboBytes = overlay.indices.size() * sizeof(uint32_t);
  if (vboBytes > overlayVboBytes_) {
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
  gl::Viewport(0, 0, width, height);
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Program& p = overlayProgram_;
  UseProgram(p);
  const GLint* u = p.engine;
  gl::Uniform2f(u[kScreenSize], static_cast<float>(std::max(width, 1)),
                static_cast<float>(std::max(height, 1)));
  const size_t indexCount = overlay.indices.size();
  for (const engine::DrawCommand2D& cmd : overlay.commands) {
    if (cmd.indexCount == 0 || cmd.firstIndex >= indexCount ||
        cmd.indexCount > indexCount - cmd.firstIndex)
      continue;
    if (cmd.clip[2] >= 0.0f && cmd.clip[3] >= 0.0f) {
      gl::Enable(GL_SCISSOR_TEST);
      const GLint x = static_cast<GLint>(std::floor(cmd.clip[0]));
      const GLint y = static_cast<GLint>(std::floor(cmd.clip[1]));
      gl::Scissor(x, y, static_cast<GLsizei>(std::ceil(cmd.clip[0] + cmd.clip[2])) - x,
                  static_cast<GLsizei>(std::ceil(cmd.clip[1] + cmd.clip[3])) - y);
    } else {
      gl::Disable(GL_SCISSOR_TEST);
    }
    int mode = 0;
    if (cmd.mode == engine::DrawMode2D::SignedDistance) mode = 1;
    if (cmd.mode == engine::DrawMode2D::Gradient) mode = 2;
    if (u[kMode] >= 0) gl::Uniform1i(u[kMode], mode);
    BindTexture(0, TextureFor(cmd.texture));
    if (mode == 2) {
      const glm::vec4 c0 = ToVec4(cmd.gradientColors[0]), c1 = ToVec4(cmd.gradientColors[1]);
      gl::Uniform4f(u[kGradientColor0], c0.x, c0.y, c0.z, c0.w);
      gl::Uniform4f(u[kGradientColor1], c1.x, c1.y, c1.z, c1.w);
      gl::Uniform2f(u[kGradientTimes], cmd.gradientTimes[0], cmd.gradientTimes[1]);
    }
    if (mode == 1 && u[kSoftness] >= 0) gl::Uniform1f(u[kSoftness], cmd.softness);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(size_t{cmd.firstIndex} * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  gl::Disable(GL_SCISSOR_TEST);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
}

void GlRenderer::RenderFrame(engine::World& world, int width, int height) {
  if (!ready_) return;
  ++frame_;
  time_ = static_cast<float>(world.time().time);
  stats_.drawCalls = 0;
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
  std::stable_sort(
      cameras.begin(), cameras.end(),
      [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  if (cameras.empty()) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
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
  for (const TextureGpu* gpu : life_->textures)
    r.textureBytes += static_cast<size_t>(gpu->width) * static_cast<size_t>(gpu->height) * 4;
  for (const auto& [cpu, gpu] : life_->byCpu)
    r.textureBytes += static_cast<size_t>(gpu->width) * static_cast<size_t>(gpu->height) * 4;
  return r;
}

void GlRenderer::EndFrame() {
  if (!ready_) return;
  GLsync current = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (previousFrame_) {
    // A frame that is not done after this long is not going to be: go on rather than hang.
    constexpr GLuint64 kGiveUpNs = 5'000'000'000;
    gl::ClientWaitSync(previousFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, kGiveUpNs);
    gl::DeleteSync(previousFrame_);
  }
  previousFrame_ = current;
}

void GlRenderer::ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgb) {
  const size_t texels =
      static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  pixelBytes_.resize(texels * 4);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixelBytes_.data());
  rgb.resize(texels * 3);
  for (size_t i = 0; i < texels; ++i) {
    rgb[i * 3 + 0] = pixelBytes_[i * 4 + 0];
    rgb[i * 3 + 1] = pixelBytes_[i * 4 + 1];
    rgb[i * 3 + 2] = pixelBytes_[i * 4 + 2];
  }
}

}  // namespace TintoryApp
