// GlRenderer: draws the world as it is with OpenGL 3.3 core (or OpenGL ES 3.0), and is the
// graphics device behind engine::Graphics (render textures).
//
// A frame, for each enabled camera in depth order:
//   1. clear (the camera's flags and background colour)
//   2. opaque renderers (queue < 3000) in queue order, unblended ones first
//   3. transparent renderers (queue >= 3000, or a transparent shader left at the default
//      queue), sprites and particles: by queue, sorting order, then back to front
//   4. projectors over the meshes in their volume
// then the overlay draw list in screen pixels.
//
// GPU copies are cached: a mesh uploads again only when its geometry revision (or its normal
// or uv arrays) change, a texture when its revision does; scratch buffers keep their capacity,
// so a steady frame allocates nothing. A copy goes with its CPU side: a texture's when the
// texture is destroyed or given a new value, a mesh's when the last owner of the mesh lets it
// go, a render texture's with the render texture; the GL names are deleted by the next frame.
// Copies not drawn for 600 frames are dropped too (and uploaded again when next drawn).
// All calls need the GL context current on this thread.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/GlApi.h"
#include "app/render/ShaderLibrary.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace TintoryApp {

class GlRenderer final : public engine::GraphicsDevice {
 public:
  struct Stats {
    uint64_t meshUploads = 0;
    uint64_t textureUploads = 0;
    uint64_t renderTargetUploads = 0;  // a render texture's CPU side copied to the GPU
    int drawCalls = 0;                 // in the last frame
  };

  // What the renderer holds on the GPU now. Copies whose CPU side went are gone by the next
  // frame, so loading the same scene again comes back to the same figures.
  struct Resources {
    size_t textures = 0;       // copies of CPU textures
    size_t renderTargets = 0;  // render textures' GPU sides
    size_t meshes = 0;
    size_t textureBytes = 0;  // both kinds of texture, at 4 bytes a texel
  };

  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Sets up for the current context (`es`: GLSL ES 3.00). A program is compiled the first time
  // something is drawn with it: a software driver pays memory and time for each, and a scene
  // draws with few of them. One that does not build is logged once and what uses it is skipped.
  bool Init(bool es, std::string& error);

  // Compiles every program now. False with a message naming the shader at fault when one does
  // not build (tests check every shader this way).
  bool BuildAllPrograms(std::string& error);

  // The world's cameras, then the overlay, into the default framebuffer of width x height.
  void RenderFrame(engine::World& world, int width, int height);

  // Where the game's viewport starts in the default framebuffer: a window wider than the game's
  // portrait shape shows it centred, with the letterbox colour either side. RenderFrame's size
  // is then the viewport's.
  void SetViewportOrigin(int x, int y) { viewportX_ = x, viewportY_ = y; }
  engine::Color letterboxColor{0.11f, 0.13f, 0.22f, 1.0f};

  // Draws an overlay list over what the default framebuffer holds (RenderFrame draws the UI
  // toolkit's list this way).
  void DrawOverlay(const engine::DrawList2D& list, int width, int height);

  // Once the frame was handed to the window (after the swap): waits until the GPU has finished
  // the frame before it, so the CPU is never more than one frame ahead. Nothing else bounds that
  // where the swap does not wait (no vsync, an offscreen surface), and a software driver keeps
  // every queued frame's commands in memory.
  void EndFrame();

  // The default framebuffer as RGB bytes, row 0 at the bottom (screenshots).
  void ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgb);

  // engine::GraphicsDevice
  void Clear(engine::RenderTexture& target, engine::Color color) override;
  void Blit(const engine::Texture* source, const engine::RenderTexture* sourceTarget,
            engine::RenderTexture& target, const engine::Material& material, int pass) override;
  void ReadPixels(const engine::RenderTexture& source, engine::Texture& out) override;

  const Stats& stats() const { return stats_; }
  Resources resources() const;

 private:
  // Renderer inputs a shader may declare (everything that is not a material property).
  enum EngineUniform {
    kModel,
    kViewProj,
    kNormalMatrix,
    kCameraPos,
    kLightDir,
    kLightColor,
    kSkyColor,
    kGroundColor,
    kTint,
    kTime,
    kLocalSpanY,
    kCameraRight,
    kCameraUp,
    kProjectorView,
    kProjectorProj,
    kProjectorDir,
    kProjectorFar,
    kScreenSize,
    kTexture,
    kMode,
    kGradientColor0,
    kGradientColor1,
    kGradientTimes,
    kSoftness,
    kTexelSize,
    kEngineUniformCount
  };

  struct Program {
    const ShaderDef* def = nullptr;
    GLuint id = 0;
    struct Property {
      std::string name;
      GLint location = -1;
      GLenum type = 0;
      int unit = -1;  // samplers: the texture unit
      glm::vec4 fallback{0.0f};
    };
    std::vector<Property> properties;  // uniforms named like material properties ("_Color")
    GLint engine[kEngineUniformCount] = {};
    int textureUnits = 0;
    uint64_t viewStamp = 0;  // the view whose camera and light uniforms are set
    bool failed = false;     // did not build; not tried again
  };

  struct MeshGpu {
    std::weak_ptr<const engine::Mesh> owner;
    uint64_t revision = 0;
    const void* normalsData = nullptr;
    const void* uvData = nullptr;
    size_t normalsSize = 0, uvSize = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
    GLsizei indexCount = 0;
    glm::vec2 localSpanY{0.0f, 1.0f};  // lowest local y and height, for the liquid's waves
    uint64_t lastUsedFrame = 0;
  };

  struct TextureGpu;  // held by the texture (Texture::gpu), so it goes when the texture does
  struct RenderTargetGpu;
  struct DeviceLife;  // shared with the render textures' handles, which may outlive us

  enum class ItemKind { Mesh, Sprite, Particles };
  struct DrawItem {
    ItemKind kind = ItemKind::Mesh;
    const engine::Material* material = nullptr;
    Program* program = nullptr;
    MeshGpu* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
    const engine::Texture* mainTexture = nullptr;  // a sprite's own texture
    bool mirrored = false;                         // negative scale: the culled side swaps
    CullMode cull = CullMode::Back;                // the shader's, or the material's "_Cull"
    bool firstSlot = true;  // a mesh's first material: projectors draw over each mesh once
    int queue = engine::Material::kGeometryQueue;
    int sortingOrder = 0;
    float distance = 0.0f;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    int firstParticle = 0, particleCount = 0;
  };

  struct View {
    glm::mat4 viewProj{1.0f};
    glm::vec3 cameraPos{0.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f}, cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 lightDir{0.0f, 1.0f, 0.0f};
    glm::vec3 lightColor{1.0f};
    uint64_t stamp = 0;
  };

  struct ProjectorItem {
    const engine::Material* material;
    Program* program;
    glm::mat4 view, proj;
    glm::vec3 dir;
    float farPlane;
    glm::vec3 boxMin, boxMax;
  };

  bool BuildProgram(const ShaderDef& def, Program& out, std::string& error);
  Program* SurfaceProgram(const std::string& shader);
  Program* BlitProgram(const std::string& shader, int pass);

  void CollectDrawItems(engine::World& world);
  void DrawCamera(const engine::Camera& camera, int width, int height);
  void DrawItemNow(DrawItem& item);
  void DrawProjectors();
  void UploadParticles();

  MeshGpu* MeshFor(const std::shared_ptr<engine::Mesh>& mesh);
  GLuint TextureFor(const engine::Texture* texture);
  const void* UploadBytes(const engine::Texture& texture, size_t texels);
  void UseUploadUnit();
  static constexpr int kUploadUnit = 15;  // GL 3.3 and ES 3.0 both offer at least 16
  RenderTargetGpu& TargetFor(const engine::RenderTexture& target);
  void SyncTarget(const engine::RenderTexture& target);
  void ClearNow(RenderTargetGpu& target);             // draws a pending clear
  void ResolvePendingClear(RenderTargetGpu& target);  // the same, keeping the bound target
  void ForgetUnused();
  void DeleteReleasedTextures();  // GL names of copies whose texture went

  bool Ready(Program& program);       // built now if it was not yet; false if it cannot be
  bool UseProgram(Program& program);  // false: the program does not build, skip the draw
  void SetViewUniforms(Program& program);
  void SetMaterialUniforms(Program& program, const engine::Material* material,
                           const engine::Texture* mainTextureOverride);
  void BindTexture(int unit, GLuint texture);
  void ApplyState(const ShaderDef& def, CullMode cull, bool mirrored);
  static CullMode CullFor(const ShaderDef& def, const engine::Material* material);

  std::shared_ptr<DeviceLife> life_;
  bool es_ = false;
  bool ready_ = false;
  std::vector<std::unique_ptr<Program>> surfacePrograms_;
  std::vector<std::pair<const BlitPassDef*, std::unique_ptr<Program>>> blitPrograms_;
  Program overlayProgram_, blitCopyProgram_;
  Program* standardProgram_ = nullptr;
  Program* spriteProgram_ = nullptr;
  Program* particleProgram_ = nullptr;
  Program* fillLineProgram_ = nullptr;
  std::vector<std::string> warned_;  // shader names already reported as unknown

  std::unordered_map<const engine::Mesh*, MeshGpu> meshes_;
  GLuint whiteTexture_ = 0;
  std::shared_ptr<engine::Mesh> spriteQuad_;
  GLuint particleVao_ = 0, particleCornerVbo_ = 0, particleInstanceVbo_ = 0;
  size_t particleInstanceBytes_ = 0;
  GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
  size_t overlayVboBytes_ = 0, overlayIboBytes_ = 0;
  GLuint blitVao_ = 0, blitVbo_ = 0;
  GLuint scratchTexture_ = 0;  // a render texture's copy when a pass reads its own target
  int scratchWidth_ = 0, scratchHeight_ = 0;

  // Per frame, capacity kept.
  std::vector<DrawItem> opaque_, transparent_;
  std::vector<DrawItem*> sorted_;
  std::vector<engine::Camera*> cameras_;
  // Per particle: centre and size, colour, the trail it stretches back along and a spare.
  static constexpr size_t kParticleFloats = 12;
  std::vector<engine::StreamSegment> streamSegments_;  // this frame's stream, reused
  std::vector<float> particleData_;
  std::vector<float> vertexStaging_;
  std::vector<glm::vec3> computedNormals_;
  std::vector<ProjectorItem> projectors_;
  engine::DrawList2D overlay_;
  std::vector<uint8_t> pixelBytes_;  // texture uploads and read-backs

  View view_;
  uint64_t frame_ = 0;
  uint64_t viewCounter_ = 0;
  float time_ = 0.0f;
  Program* currentProgram_ = nullptr;
  // Frames since a program was last built; -1 once the compiler has been let go since.
  static constexpr int kCompilerIdleFrames = 60;
  int framesSinceBuild_ = -1;
  GLsync previousFrame_ = nullptr;  // fence after the last frame handed to the window
  int viewportX_ = 0, viewportY_ = 0;
  Stats stats_;
};

}  // namespace TintoryApp
