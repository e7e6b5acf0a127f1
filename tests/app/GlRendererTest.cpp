// The GL renderer on a real (software) context, in both the desktop and the ES profile: every
// shader builds, faces cull on the right side, transparent objects blend back to front, the
// fill-line projector lands where its far plane is, GPU copies are made once per change, and
// render textures clear, blit and read back.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "GlTestContext.h"
#include "app/render/GlRenderer.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"

using namespace engine;
using TintoryApp::GlRenderer;

namespace {

constexpr int kSize = 64;
const Color kBackground(0.1f, 0.2f, 0.3f);

struct Rgb {
  int r, g, b;
};

Rgb ToRgb(Color c) {
  auto q = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return {q(c.r), q(c.g), q(c.b)};
}

void ExpectNear(Rgb actual, Rgb expected, int tolerance = 3) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// A unit quad in the x-y plane facing the camera at -z (front faces clockwise from there).
std::shared_ptr<Mesh> Quad() {
  auto mesh = std::make_shared<Mesh>("quad");
  mesh->SetPositions({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetNormals(std::vector<glm::vec3>(4, {0, 0, -1}));
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({{0, 1, 2}, {0, 2, 3}});
  return mesh;
}

std::shared_ptr<Material> Flat(const char* shader, Color color) {
  auto m = std::make_shared<Material>(shader);
  m->SetColor(color);
  return m;
}

class RendererTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TintoryAppTest::StartRenderer(context, renderer, GetParam(), kSize));
    camera = TintoryAppTest::AddOrthographicCamera();
    camera->gameObject()->SetTag("MainCamera");
    camera->backgroundColor = kBackground;
  }
  void TearDown() override { Graphics::Use(nullptr); }

  GameObject* AddQuad(const std::shared_ptr<Material>& material, glm::vec3 position,
                      glm::vec3 scale = glm::vec3(1.0f)) {
    GameObject* go = GameObject::Create("Quad");
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetSharedMesh(quad);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
  }

  // Renders a frame and reads the pixel at (x, y), origin bottom left.
  Rgb RenderAndRead(int x = kSize / 2, int y = kSize / 2) {
    renderer.RenderFrame(world, kSize, kSize);
    return Read(x, y);
  }
  // A white quad over the centre shows there, or the background does.
  void ExpectCentreDrawnWhite(bool drawn) {
    ExpectNear(RenderAndRead(), drawn ? Rgb{255, 255, 255} : ToRgb(kBackground));
  }
  Rgb Read(int x, int y) {
    renderer.ReadFramebuffer(kSize, kSize, pixels);
    const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  TintoryAppTest::GlTestContext context{kSize, kSize, GetParam()};
  World world;
  GlRenderer renderer;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> quad = Quad();
  std::vector<uint8_t> pixels;
};

// Programs are built when first drawn with, so a shader that does not compile would only show
// in the scene that uses it: build them all here.
TEST_P(RendererTest, EveryProgramBuilds) {
  std::string error;
  EXPECT_TRUE(renderer.BuildAllPrograms(error)) << error;
  AddQuad(Flat("Unlit", Color(0.9f, 0.5f, 0.1f)), {0, 0, 0});
  ExpectNear(RenderAndRead(), ToRgb(Color(0.9f, 0.5f, 0.1f)));
}

// The renderer lets the driver's compiler go once builds have settled; a program first needed
// after that must still build and draw.
TEST_P(RendererTest, ProgramFirstDrawnAfterTheCompilerWasLetGoStillDraws) {
  GameObject* go = AddQuad(Flat("Unlit", Color(0.9f, 0.5f, 0.1f)), {0, 0, 0});
  ExpectNear(RenderAndRead(), ToRgb(Color(0.9f, 0.5f, 0.1f)));
  for (int frame = 0; frame < 200; ++frame) {
    renderer.RenderFrame(world, kSize, kSize);
    renderer.EndFrame();
  }
  go->GetComponent<MeshRenderer>()->SetSharedMaterial(Flat("Standard", Color(0.2f, 0.8f, 0.3f)));
  const Rgb lit = RenderAndRead();
  EXPECT_GT(lit.g, lit.r + 40);
  EXPECT_GT(lit.g, lit.b + 40);
}

TEST_P(RendererTest, ClearsToTheCameraColourAndDrawsUnlitColoursExactly) {
  AddQuad(Flat("Unlit", Color(0.9f, 0.5f, 0.1f)), {0, 0, 0});
  ExpectNear(RenderAndRead(2, 2), ToRgb(kBackground));
  ExpectNear(RenderAndRead(), ToRgb(Color(0.9f, 0.5f, 0.1f)));
}

// Front faces wind clockwise; a transform with a negative determinant mirrors the winding, so
// the culled side must swap with it.
TEST_P(RendererTest, CullsTheBackSideAlsoUnderMirroringScale) {
  struct Case {
    const char* name;
    glm::vec3 scale;
    float yaw;
    bool visible;
  } cases[] = {
      {"facing the camera", {1, 1, 1}, 0, true},
      {"mirrored in x", {-1, 1, 1}, 0, true},
      {"mirrored in x and y", {-1, -1, 1}, 0, true},
      {"turned away", {1, 1, 1}, 180, false},
      {"turned away and mirrored in x", {-1, 1, 1}, 180, false},
      {"mirrored in z (now facing away)", {1, 1, -1}, 0, false},
  };
  const auto material = Flat("Unlit", Color(1, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = AddQuad(material, {0, 0, 0}, c.scale);
    go->transform()->SetEulerAngles({0, c.yaw, 0});
    ExpectCentreDrawnWhite(c.visible);
    DestroyImmediate(go);
  }
}

// A material's "_Cull" (0 none, 1 front, 2 back) overrides its shader's culled side: the sprite
// shader draws both sides, the fill line's band with it only the side towards the eye.
TEST_P(RendererTest, MaterialCullChoosesTheCulledSide) {
  struct Case {
    const char* name;
    int cull;  // -1: the shader's own
    float yaw;
    bool visible;
  } cases[] = {
      {"sprite, turned away", -1, 180, true},
      {"none, turned away", 0, 180, true},
      {"back, facing", 2, 0, true},
      {"back, turned away", 2, 180, false},
      {"front, facing", 1, 0, false},
      {"front, turned away", 1, 180, true},
      {"out of range: the shader's", 7, 180, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto material = Flat("Sprite", Color(1, 1, 1));
    if (c.cull >= 0) material->SetInt("_Cull", c.cull);
    GameObject* go = AddQuad(material, {0, 0, 0});
    go->transform()->SetEulerAngles({0, c.yaw, 0});
    ExpectCentreDrawnWhite(c.visible);
    DestroyImmediate(go);
  }
}

TEST_P(RendererTest, BlendsTransparentObjectsBackToFrontWhateverTheirOrder) {
  const Color red(1, 0, 0, 0.5f), blue(0, 0, 1, 0.5f);
  auto nearMaterial = Flat("Sprite", red);  // a transparent shader: the transparent queue
  auto farMaterial = Flat("Sprite", blue);
  // The near one is made first, so drawing in creation order would put blue on top.
  AddQuad(nearMaterial, {0, 0, 0});
  AddQuad(farMaterial, {0, 0, 1});
  // An opaque quad behind both, made last: opaque objects are drawn before transparent ones.
  AddQuad(Flat("Unlit", Color(0, 1, 0)), {0, 0, 2}, glm::vec3(0.5f));
  const Color behind(0, 1, 0);
  const Color overBehind = blue * 0.5f + behind * 0.5f;
  const Color expected = red * 0.5f + overBehind * 0.5f;
  ExpectNear(RenderAndRead(), ToRgb(expected));
  // Outside the opaque quad the background shows through both.
  const Color overBackground = red * 0.5f + (blue * 0.5f + kBackground * 0.5f) * 0.5f;
  ExpectNear(Read(kSize / 2 + 12, kSize / 2), ToRgb(overBackground));
}

TEST_P(RendererTest, DrawsParticlesAsBillboardsInTheirStartColour) {
  GameObject* go = GameObject::Create("Particles");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.startSize = 0.5f;
  ps->main.startSpeed = 0.0f;
  ps->main.startColor = Color(0.1f, 0.9f, 0.2f);
  ps->shape.enabled = false;
  go->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(
      Flat("Particle", Color(1, 0, 1)));  // the material's colour does not tint particles
  ps->Emit(1);
  const Rgb centre = RenderAndRead();
  EXPECT_GT(centre.g, 200);
  EXPECT_LT(centre.r, 60);
  EXPECT_LT(centre.b, 80);
  ExpectNear(Read(kSize / 2 + 14, kSize / 2), ToRgb(kBackground));  // outside the quarter size
}

// The fill-line projector looks down from above and lights a thin band at its far plane.
TEST_P(RendererTest, FillLineProjectorDrawsItsBandAtTheFarPlane) {
  AddQuad(Flat("Unlit", Color(1, 1, 1)), {0, 0, 0}, glm::vec3(2.0f));  // a wall facing us
  GameObject* go = GameObject::Create("FillLine");
  go->transform()->SetPosition({0, 2, 0});
  go->transform()->SetEulerAngles({90, 0, 0});  // forward is down
  auto* projector = go->AddComponent<Projector>();
  projector->material = Flat("FillLine", Color(1, 0, 0, 1));
  projector->material->SetFloat("_Width", 0.1f);
  projector->orthographic = true;
  projector->orthographicSize = 3.0f;
  projector->farClipPlane = 2.0f;  // the band at y = 0
  ExpectNear(RenderAndRead(), {255, 0, 0});
  ExpectNear(Read(kSize / 2, kSize / 2 + 10), {255, 255, 255});
  ExpectNear(Read(kSize / 2, kSize / 2 - 10), {255, 255, 255});
  go->SetActive(false);  // hidden in bonus levels
  ExpectNear(RenderAndRead(), {255, 255, 255});
}

TEST_P(RendererTest, UploadsMeshesAndTexturesOncePerChange) {
  Texture texture("t", 2, 2, Color(0.2f, 0.4f, 0.6f));
  auto material = Flat("Unlit", Color(1, 1, 1));
  material->SetMainTexture(&texture);
  AddQuad(material, {0, 0, 0});
  ExpectNear(RenderAndRead(), ToRgb(Color(0.2f, 0.4f, 0.6f)));
  const auto meshes = renderer.stats().meshUploads;
  const auto textures = renderer.stats().textureUploads;
  RenderAndRead();
  RenderAndRead();
  EXPECT_EQ(renderer.stats().meshUploads, meshes);
  EXPECT_EQ(renderer.stats().textureUploads, textures);

  texture.Fill(Color(0.8f, 0.6f, 0.4f));
  ExpectNear(RenderAndRead(), ToRgb(Color(0.8f, 0.6f, 0.4f)));
  EXPECT_EQ(renderer.stats().textureUploads, textures + 1);

  // New geometry in the same (shared) mesh: the quad shrunk away from the centre.
  std::vector<glm::vec3> small = quad->positions();
  for (glm::vec3& p : small) p = p * 0.1f + glm::vec3(0.3f, 0.3f, 0.0f);
  quad->SetPositions(small);
  ExpectNear(RenderAndRead(), ToRgb(kBackground));
  EXPECT_EQ(renderer.stats().meshUploads, meshes + 1);
}

TEST_P(RendererTest, RenderTexturesClearBlitAndReadBackAsEightBitRgb) {
  RenderTexture target("target", 4, 4);
  Graphics::Clear(target, Color(0.2f, 0.4f, 0.6f, 0.3f));
  Texture out;
  Graphics::ReadPixels(target, out);
  ASSERT_EQ(out.width, 4);
  ASSERT_EQ(out.height, 4);
  ASSERT_EQ(out.texelCount(), 16u);
  EXPECT_NEAR(out.Texel(5).r, 51.0f / 255.0f, 1e-6f);  // stored in 8 bits
  EXPECT_NEAR(out.Texel(5).g, 102.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(out.Texel(5).b, 153.0f / 255.0f, 1e-6f);
  EXPECT_EQ(out.Texel(5).a, 1.0f);

  // A texture drawn through a tinting pass.
  Texture source("source", 2, 2, Color(1.0f, 0.8f, 0.4f));
  Material tint("Unlit");
  tint.SetColor(Color(0.5f, 0.5f, 1.0f));
  Graphics::Blit(&source, target, tint, 0);
  Graphics::ReadPixels(target, out);
  ExpectNear(ToRgb(out.Texel(0)), ToRgb(Color(0.5f, 0.4f, 0.4f)));

  // A render texture drawn onto itself keeps its picture (the pass reads a copy).
  Material copy("BlitCopy");
  Graphics::Blit(target, target, copy, 0);
  Graphics::ReadPixels(target, out);
  ExpectNear(ToRgb(out.Texel(10)), ToRgb(Color(0.5f, 0.4f, 0.4f)));

  // An unknown pass copies the source and says so once.
  Log::ResetCounts();
  Material unknown("NoSuchShader");
  Graphics::Clear(target, Color(0, 0, 0));
  Graphics::Blit(&source, target, unknown, 3);
  Graphics::Blit(&source, target, unknown, 3);
  EXPECT_EQ(Log::WarningCount(), 1);
  Graphics::ReadPixels(target, out);
  ExpectNear(ToRgb(out.Texel(0)), ToRgb(Color(1.0f, 0.8f, 0.4f)));
}

// A clear waits for what reads the target next, so each reader must still see it, and a later
// write must win over it.
TEST_P(RendererTest, AClearReachesEveryReaderAndGivesWayToLaterWrites) {
  RenderTexture a("a", 8, 8), b("b", 8, 8);
  Texture black("black", 1, 1, Color(0, 0, 0));
  Material copy("BlitCopy");
  Texture out;

  // Read through a second texture of a pass drawing into the cleared target itself: the
  // wave step with the field at rest and the previous field 0.1 up gives about 0.1 down (the
  // black the target held before would give 0.5 up).
  Graphics::Blit(&black, a, copy, 0);
  Graphics::Clear(b, Color(0.5f, 0.5f, 0.5f, 1.0f));
  Graphics::Clear(a, Color(0.6f, 0.0f, 0.5f, 1.0f));
  Material sim("RippleSimulation");
  sim.SetFloat("_Damping", 1.0f);
  sim.SetTexture("_PrevTex", &a.cpu);
  Graphics::Blit(b, a, sim, 1);
  Graphics::ReadPixels(a, out);
  EXPECT_NEAR(out.Texel(4 * 8 + 4).r, 0.4f, 3.0f / 255.0f);

  // Drawn onto itself, as the source.
  Graphics::Blit(&black, a, copy, 0);
  Graphics::Clear(a, Color(0.2f, 0.4f, 0.6f));
  Graphics::Blit(a, a, copy, 0);
  Graphics::ReadPixels(a, out);
  ExpectNear(ToRgb(out.Texel(9)), ToRgb(Color(0.2f, 0.4f, 0.6f)));

  // A later draw and a later CPU write each replace it.
  Graphics::Clear(a, Color(1, 0, 0));
  Graphics::Blit(&black, a, copy, 0);
  Graphics::ReadPixels(a, out);
  ExpectNear(ToRgb(out.Texel(9)), {0, 0, 0});
  Graphics::Clear(a, Color(1, 0, 0));
  a.cpu.Fill(Color(0, 0, 1));
  Graphics::ReadPixels(a, out);
  ExpectNear(ToRgb(out.Texel(9)), {0, 0, 255});
}

// Paint textures are painted on their CPU copy; GPU passes write the GPU copy. A material
// showing the texture sees whichever changed last, uploaded once per change.
TEST_P(RendererTest, RenderTextureShowsItsLatestSideThroughAMaterial) {
  RenderTexture paint("paint", 8, 8);
  Graphics::Clear(paint, Color(1, 1, 1));
  auto material = Flat("Unlit", Color(1, 1, 1));
  material->SetMainTexture(&paint.cpu);
  AddQuad(material, {0, 0, 0});
  ExpectNear(RenderAndRead(), {255, 255, 255});

  const auto uploads = renderer.stats().renderTargetUploads;
  paint.cpu.Fill(Color(0.9f, 0.1f, 0.3f));
  ExpectNear(RenderAndRead(), ToRgb(Color(0.9f, 0.1f, 0.3f)));
  RenderAndRead();
  EXPECT_EQ(renderer.stats().renderTargetUploads, uploads + 1);

  Texture source("source", 1, 1, Color(0.1f, 0.6f, 0.2f));
  Graphics::Blit(&source, paint, Material("BlitCopy"), 0);
  ExpectNear(RenderAndRead(), ToRgb(Color(0.1f, 0.6f, 0.2f)));
  EXPECT_EQ(renderer.stats().renderTargetUploads, uploads + 1);  // no stale CPU copy over it
}

// A paint texture that uploads while a draw binds its textures must not take the main
// texture's place: the line art stays visible under unpainted (white) paint.
TEST_P(RendererTest, PaintUploadsKeepTheMainTextureBound) {
  Texture lineArt("art", 1, 1, Color(0.2f, 0.4f, 0.6f));
  RenderTexture paint("paint", 8, 8);
  Graphics::Clear(paint, Color(1, 1, 1));
  auto material = Flat("Paintable", Color(1, 1, 1));
  material->SetMainTexture(&lineArt);
  material->SetTexture("_PaintTex", &paint.cpu);
  AddQuad(material, {0, 0, 0});
  const Rgb before = RenderAndRead();
  paint.cpu.Touch();  // changed: uploads during the next draw
  const Rgb after = RenderAndRead();
  ExpectNear(after, before);
  EXPECT_LT(after.r, 200);  // the line art's colour, not the white paint's
}

TEST_P(RendererTest, UnknownShaderNameDrawsAsStandardWithOneWarning) {
  Log::ResetCounts();
  AddQuad(Flat("NoSuchShader", Color(1, 1, 1)), {0, 0, 0});
  const Rgb centre = RenderAndRead();
  RenderAndRead();
  EXPECT_EQ(Log::WarningCount(), 1);
  EXPECT_NE(Log::LastLine().find("NoSuchShader"), std::string::npos);
  EXPECT_GT(centre.r + centre.g + centre.b, 3 * 100);  // lit white, not the background
}

// Overlay commands: textured, signed-distance text and the colour bar's two-key gradient,
// each inside its clip rectangle, in screen pixels from the bottom left.
TEST_P(RendererTest, OverlayDrawsGradientsDistanceTextAndClips) {
  DrawList2D list;
  auto quadCommand = [&](float x0, float y0, float x1, float y1, Color color) {
    const auto first = static_cast<uint32_t>(list.vertices.size());
    list.vertices.push_back({{x0, y0}, {0, 0}, color});
    list.vertices.push_back({{x0, y1}, {0, 1}, color});
    list.vertices.push_back({{x1, y1}, {1, 1}, color});
    list.vertices.push_back({{x1, y0}, {1, 0}, color});
    DrawCommand2D cmd;
    cmd.firstIndex = static_cast<uint32_t>(list.indices.size());
    cmd.indexCount = 6;
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(first + i);
    return cmd;
  };
  // Bottom half: a gradient from red at u = 0.25 to blue at u = 0.75.
  DrawCommand2D gradient = quadCommand(0, 0, kSize, kSize / 2.0f, Color(1, 1, 1));
  gradient.mode = DrawMode2D::Gradient;
  gradient.gradientColors[0] = Color(1, 0, 0);
  gradient.gradientColors[1] = Color(0, 0, 1);
  gradient.gradientTimes[0] = 0.25f;
  gradient.gradientTimes[1] = 0.75f;
  list.commands.push_back(gradient);
  // Top half: distance-field "text" whose field rises from left to right through the edge.
  Texture field("field", 2, 1);
  field.SetTexels(2, 1, std::vector<Color>{Color(1, 1, 1, 0.1f), Color(1, 1, 1, 0.9f)});
  DrawCommand2D text = quadCommand(0, kSize / 2.0f, kSize, kSize, Color(0, 1, 0));
  text.mode = DrawMode2D::SignedDistance;
  text.texture = &field;
  text.softness = 0.05f;
  // Clipped to the left three quarters.
  text.clip[0] = 0;
  text.clip[1] = 0;
  text.clip[2] = kSize * 0.75f;
  text.clip[3] = kSize;
  list.commands.push_back(text);

  renderer.RenderFrame(world, kSize, kSize);
  renderer.DrawOverlay(list, kSize, kSize);
  ExpectNear(Read(4, 8), {255, 0, 0});
  ExpectNear(Read(kSize - 4, 8), {0, 0, 255});
  ExpectNear(Read(kSize / 2, 8), {128, 0, 128}, 12);
  ExpectNear(Read(4, kSize - 8), ToRgb(kBackground));          // outside the glyph
  ExpectNear(Read(kSize / 2 + 8, kSize - 8), {0, 255, 0});     // inside
  ExpectNear(Read(kSize - 4, kSize - 8), ToRgb(kBackground));  // clipped away
}

// A render texture may outlive the device (scene objects die after the window): its GPU side
// is given up with the device and its later destruction touches no GL.
TEST_P(RendererTest, RenderTextureOutlivesTheRenderer) {
  auto target = std::make_unique<RenderTexture>("late", 4, 4);
  {
    GlRenderer other;
    std::string error;
    ASSERT_TRUE(other.Init(GetParam(), error)) << error;
    other.Clear(*target, Color(1, 0, 0));
  }
  target.reset();  // must not crash or call into a dead device
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Profiles, RendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "GLES3" : "GL33Core";
                         });

}  // namespace
