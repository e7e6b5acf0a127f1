/*
 * Builds the shader programs and sets the uniforms and fixed GL state a draw needs. A program is
 * looked up by shader name, built by Ready the first time it is wanted, and made current by
 * UseProgram, which also brings its view uniforms up to date. SetMaterialUniforms must come after
 * UseProgram, because it writes to whichever program is current. currentProgram_ mirrors GL's
 * binding to save repeated switches, so code that changes the binding directly has to reset it.
 */
#include "app/render/GlRendererInternal.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <variant>

#include "platform/Log.h"

namespace TintoryApp {

using engine::Color;
using engine::Material;

namespace {

// The position of a name here is its index in Program::engine, read through constants such as
// kTexture. Reordering one without the other would send values to the wrong uniforms.
constexpr const char* kEngineUniformNames[] = {
    "uModel",          "uViewProj",       "uNormalMatrix",  "uCameraPos",     "uLightDir",
    "uLightColor",     "uSkyColor",       "uGroundColor",   "uTint",          "uTime",
    "uLocalSpanY",     "uCameraRight",    "uCameraUp",      "uProjectorView", "uProjectorProj",
    "uProjectorDir",   "uProjectorFar",   "uScreenSize",    "uTexture",       "uMode",
    "uGradientColor0", "uGradientColor1", "uGradientTimes", "uSoftness",      "uTexelSize",
};

// Returns 0 on failure, with the driver's message in `log` and the shader object already deleted.
// On success the caller owns the shader.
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
    // At least one character is kept, since a driver may report a log length of 0.
    log.assign(static_cast<size_t>(std::max(length, 1)), '\0');
    gl::GetShaderInfoLog(shader, length, nullptr, log.data());
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// --- programs ----------------------------------------------------------------------------
bool GlRenderer::BuildProgram(const ShaderDef& def, Program& out, std::string& error) {
  framesSinceBuild_ = 0;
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
  // A shader still attached is only marked for deletion here and goes when the program does.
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

  // `out` is untouched until linking has succeeded, so a failed build leaves its id at zero. The
  // definition is kept by pointer and must outlive the program.
  out.def = &def;
  out.id = id;
  // glUniform calls act on the current program. Sampler units set now stay with the program, so
  // draws only have to bind textures to them.
  gl::UseProgram(id);
  // A uniform the program does not use gets location -1, which is what the later `>= 0` tests look
  // for.
  for (int u = 0; u < kEngineUniformCount; ++u)
    out.engine[u] = gl::GetUniformLocation(id, kEngineUniformNames[u]);
  // uTexture takes unit 0, so the property samplers below then count from 1.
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
    // Only active uniforms are listed, so a property the shader declares but does not use gets no
    // entry and costs nothing per draw.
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
    // These are written once and hold until a draw sets them, because uniform values belong to the
    // program.
    if (d.name[0] == 'u') {
      const GLint loc = gl::GetUniformLocation(id, d.name);
      if (loc >= 0) gl::Uniform4fv(loc, 1, glm::value_ptr(d.value));
    }
  }
  // Building unbinds whatever program was in use. Without clearing currentProgram_ too, UseProgram
  // could take its program as still bound and skip the switch. A program must therefore be made
  // ready before another one is set up for drawing.
  gl::UseProgram(0);
  currentProgram_ = nullptr;
  return true;
}

// The result may not be built yet, so it has to pass through Ready or UseProgram before its id is
// used. Each unknown name is warned about once, as this may run for every draw.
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
  // Each missing pass is warned about separately: pass 2 of "Blur" is remembered as "Blur#2".
  const std::string key = shader + "#" + std::to_string(pass);
  if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
    engine::Log::Warning("Renderer: shader \"", shader, "\" has no render-texture pass ", pass,
                         "; copying the source instead");
    warned_.push_back(key);
  }
  // Blit dereferences the result without a test, so the fallback must not be null.
  return &blitCopyProgram_;
}

// --- uniforms and state ------------------------------------------------------------------

bool GlRenderer::Ready(Program& program) {
  // A program is built, failed or not yet tried. Remembering the failure keeps a broken shader
  // from being compiled and logged again on every draw.
  if (program.id) return true;
  if (program.failed) return false;
  std::string error;
  if (BuildProgram(*program.def, program, error)) return true;
  program.failed = true;
  engine::Log::Error("Renderer: ", error, "; what is drawn with it is left out");
  return false;
}

// Stops at the first failure and hands back its message. The program is not marked as failed, so a
// later Ready tries it once more; those already built are skipped.
bool GlRenderer::BuildAllPrograms(std::string& error) {
  auto build = [&](Program& p) { return p.id || BuildProgram(*p.def, p, error); };
  for (auto& p : surfacePrograms_)
    if (!build(*p)) return false;
  for (auto& [def, p] : blitPrograms_)
    if (!build(*p)) return false;
  return build(overlayProgram_) && build(blitCopyProgram_);
}

// View uniforms are stored per program, so each one carries the stamp of the view it last
// received. A program stamped 4 is refreshed when the view is at 5, even if it is already current.
// The switch comes first because SetViewUniforms writes to the current program.
bool GlRenderer::UseProgram(Program& program) {
  if (!Ready(program)) return false;
  if (currentProgram_ != &program) {
    gl::UseProgram(program.id);
    currentProgram_ = &program;
  }
  if (program.viewStamp != view_.stamp) SetViewUniforms(program);
  return true;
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
  // Time is sent only along with a new view stamp; changing time_ alone does not reach a program
  // that is already up to date.
  if (u[kTime] >= 0) gl::Uniform1f(u[kTime], time_);
}

// Leaves `unit` active, so a plain glBindTexture afterwards would replace this texture.
void GlRenderer::BindTexture(int unit, GLuint texture) {
  gl::ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  gl::BindTexture(GL_TEXTURE_2D, texture);
}

// Every property of a handled type is written on each call, even when the material lacks it.
// Skipping it would leave the value of the last material drawn with the same program.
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
          // A value of an unsuitable type is ignored and the fallback stays. Narrower vectors drop
          // the trailing components.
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
          // Whole numbers and floats stand in for each other, here and for GL_INT below, where the
          // fraction is cut off: 2.9 becomes 2.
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
        // The override wins over the material's own main texture. Blit passes none and binds
        // _MainTex itself afterwards.
        if (mainTextureOverride && p.name == "_MainTex") t = mainTextureOverride;
        // TextureFor runs before BindTexture picks the unit, so an upload switching the active
        // unit does no harm. A missing texture becomes the white one.
        BindTexture(p.unit, TextureFor(t));
        break;
      }
      default:
        break;
    }
  }
}

// A material may choose the culled side with "_Cull" (0 none, 1 front, 2 back): a mark drawn
// with a shared shader keeps to the faces towards the eye without a program of its own, which a
// software driver would compile and keep.
CullMode GlRenderer::CullFor(const ShaderDef& def, const Material* material) {
  if (!material) return def.cull;
  const auto& props = material->properties();
  auto it = props.find("_Cull");
  if (it == props.end()) return def.cull;
  // A value that is neither int nor float leaves -1, which ends in the shader's own setting like
  // any other number outside 0 to 2.
  int v = -1;
  if (const int* i = std::get_if<int>(&it->second)) v = *i;
  if (const float* f = std::get_if<float>(&it->second)) v = static_cast<int>(*f);
  switch (v) {
    case 0:
      return CullMode::None;
    case 1:
      return CullMode::Front;
    case 2:
      return CullMode::Back;
    default:
      return def.cull;
  }
}

// Sets blending, depth writes, culling and winding in full on each call, so nothing carries over
// from the draw before, such as the blending DrawOverlay leaves on. Whether depth is tested at all
// is left to the caller.
void GlRenderer::ApplyState(const ShaderDef& def, CullMode cull, bool mirrored) {
  if (def.blend == BlendMode::Alpha) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl::Disable(GL_BLEND);
  }
  gl::DepthMask(def.depthWrite ? GL_TRUE : GL_FALSE);
  if (cull == CullMode::None) {
    gl::Disable(GL_CULL_FACE);
  } else {
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  // Front faces wind clockwise in this engine; a mirroring transform reverses the winding.
  gl::FrontFace(mirrored ? GL_CCW : GL_CW);
}

}  // namespace TintoryApp
