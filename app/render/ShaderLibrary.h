// ShaderLibrary: the GLSL of every shader the game's materials name, plus the renderer's own
// programs (particles, overlay, projector, blits). Sources are written once in the subset that
// GLSL 3.30 core and GLSL ES 3.00 share; Prelude() adds the version line for either.
//
// Material properties reach a shader as uniforms of the same name ("_Color", "_MainTex", ...);
// the renderer's own inputs start with "u" ("uModel", "uLightDir", ...).
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace TintoryApp {

enum class VertexLayout { Mesh, Particle, Overlay, Blit };
enum class BlendMode { Opaque, Alpha };
enum class CullMode { Back, Front, None };

// A uniform's value when the material does not have the property (textures: white).
struct UniformDefault {
  const char* name;
  glm::vec4 value;
};

struct ShaderDef {
  std::string name;  // as materials name it ("Standard"), or the renderer's own ("Overlay")
  VertexLayout layout = VertexLayout::Mesh;
  std::string vertex;    // without the version prelude
  std::string fragment;  // without the version prelude
  BlendMode blend = BlendMode::Opaque;
  // Drawn with the transparent objects when the material keeps the default queue, as the
  // authoring engine's transparent shaders do.
  bool transparentByDefault = false;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;
  std::vector<UniformDefault> defaults;
};

// Version line and precision statements for GLSL 3.30 core or GLSL ES 3.00.
std::string Prelude(bool es);

// The shaders materials choose by name: "Standard", "Glass", "Liquid", "Unlit", "Sprite",
// "Particle", "Spark", "Stream", "ImpactRings", "Outline", "Transparent", "FillLine",
// "Paintable", "LiquidSwell", "LiquidRipples", "Cloth".
const std::vector<ShaderDef>& SurfaceShaders();
const ShaderDef* FindSurfaceShader(std::string_view name);

// A render-texture pass: the material's shader name and the pass index it is drawn with.
struct BlitPassDef {
  std::string shader;
  int pass = 0;
  ShaderDef def;
};
const std::vector<BlitPassDef>& BlitPasses();

// The renderer's own programs.
const ShaderDef& OverlayShader();
const ShaderDef& BlitCopyShader();

}  // namespace TintoryApp
