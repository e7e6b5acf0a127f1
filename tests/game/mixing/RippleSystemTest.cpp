// The ripple height field: which passes run on which buffers, where a touch drops, and what a
// headless run still keeps track of.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "game/mixing/RippleSystem.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using TintoryGame::RippleSystem;

namespace {

// Records what the GPU is asked to do.
struct RecordingDevice : engine::GraphicsDevice {
  // A snapshot of one blit. The texture pointers serve for identity checks, and the material's
  // values are copied because the material is only lent for the call and may be changed before the
  // next one.
  struct Draw {
    const engine::RenderTexture* source;
    const engine::RenderTexture* target;
    std::string shader;
    int pass;
    const engine::Texture* prevTex;
    glm::vec4 mousePos;
    float damping;
  };
  std::vector<Draw> draws;
  void Clear(engine::RenderTexture&, engine::Color) override {}
  void Blit(const engine::Texture*, const engine::RenderTexture* source,
            engine::RenderTexture& target, const engine::Material& m, int pass) override {
    // A property the material lacks is recorded as null, -9 or -1, values the tests never expect,
    // so an unset property cannot pass for a real one.
    draws.push_back({source, &target, m.shader, pass,
                     m.HasTexture("_PrevTex") ? m.GetTexture("_PrevTex") : nullptr,
                     m.HasVector("_MousePos") ? m.GetVector("_MousePos") : glm::vec4(-9.0f),
                     m.HasFloat("_Damping") ? m.GetFloat("_Damping") : -1.0f});
  }
  void ReadPixels(const engine::RenderTexture&, engine::Texture&) override {}
  // Filters by shader as well as pass number, because the copy blits are recorded in the same list
  // and have pass numbers of their own. In the simulation shader, pass 0 draws a drop and pass 1
  // advances the surface.
  std::vector<Draw> Pass(int pass) const {
    std::vector<Draw> out;
    for (const Draw& d : draws)
      if (d.pass == pass && d.shader == "RippleSimulation") out.push_back(d);
    return out;
  }
};

class RippleSystemTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::HeadlessRunner runner{world, 1.0f / 60.0f};
  RecordingDevice device;

  // Takes the recording device out of use before the fixture's members, the device among them, are
  // destroyed.
  void TearDown() override { engine::Graphics::Use(nullptr); }

  // A pool of water whose surface lies in the object's x-z plane at y = 0.
  RippleSystem* MakePool(glm::vec3 position, glm::vec3 scale, bool meshCollider = false) {
    engine::GameObject* go = engine::GameObject::Create("Pool");
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>("RippleSurface", "pool"));
    if (meshCollider) {
      auto mesh = std::make_shared<engine::Mesh>("pool");
      // The corners and their texture coordinates agree so that u = x + 0.5 and v = z + 0.5 in
      // local space. A hit on the mesh therefore maps to the height field just as a hit on the box
      // does.
      mesh->SetPositions({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
      mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
      mesh->SetTriangles({{0, 1, 2}, {0, 2, 3}});
      go->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
    } else {
      go->AddComponent<engine::BoxCollider>()->size = {1.0f, 0.02f, 1.0f};
    }
    go->SetActive(false);  // content is set before the component is enabled
    auto* ripples = go->AddComponent<RippleSystem>();
    // Width and height differ so that a previous buffer made with swapped sides would be noticed.
    ripples->_bufferCurrent = std::make_shared<engine::RenderTexture>(
        "ripples", 32, 16, engine::TextureFormat::RGBAFloat);
    go->SetActive(true);
    return ripples;
  }
  // A camera straight above a world point, looking down at it through the screen's centre.
  void LookDownAt(glm::vec3 point) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(point + glm::vec3(0.0f, 10.0f, 0.0f));
    go->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    go->AddComponent<engine::Camera>();
  }
  // Half the screen size in pixels, the point whose ray runs along the camera's view direction to
  // the spot below it.
  glm::vec2 ScreenCentre() const {
    return {static_cast<float>(world.screenWidth) / 2, static_cast<float>(world.screenHeight) / 2};
  }
};

// Follows four steps. Step 0 reads `current` and writes `prev`, step 1 does the reverse, and so
// on, with even and odd indices standing for the two directions.
TEST_F(RippleSystemTest, EachStepReadsOneBufferAndWritesTheOtherInTurn) {
  engine::Graphics::Use(&device);
  RippleSystem* r = MakePool({0, 0, 0}, {1, 1, 1});
  // Both addresses are taken before any step, so they go on naming the same two textures whichever
  // role each has later.
  const engine::RenderTexture* current = r->_bufferCurrent.get();
  const engine::RenderTexture* prev = r->bufferPrev();
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(prev->width(), 32);
  EXPECT_EQ(prev->height(), 16);
  EXPECT_EQ(r->GetComponent<engine::MeshRenderer>()->material()->mainTexture(), &current->cpu);

  runner.Step(4);
  const std::vector<RecordingDevice::Draw> steps = device.Pass(1);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(r->stepCount(), 4);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const engine::RenderTexture* source = i % 2 == 0 ? current : prev;
    const engine::RenderTexture* target = i % 2 == 0 ? prev : current;
    EXPECT_EQ(steps[i].source, source);
    // The step also reads the older heights from the very buffer it is about to replace, which is
    // why its result goes to a scratch texture first.
    EXPECT_EQ(steps[i].prevTex, &target->cpu);
    EXPECT_NE(steps[i].target, current);  // drawn into a scratch texture first ...
    EXPECT_NE(steps[i].target, prev);
  }
  // ... then copied into the buffer it stands for.
  std::vector<const engine::RenderTexture*> copiedInto;
  // Keeps just the copy blits, in order, to show which buffer each scratch result ends up in.
  for (const auto& d : device.draws)
    if (d.shader == RippleSystem::kCopyShader) copiedInto.push_back(d.target);
  EXPECT_EQ(copiedInto, (std::vector<const engine::RenderTexture*>{prev, current, prev, current}));
  EXPECT_TRUE(device.Pass(0).empty());  // no touch, no rain: no drops
}

// No device is installed here, so nothing is drawn even with rain switched on. The step count must
// advance all the same, and both buffers must keep their initial fill.
TEST_F(RippleSystemTest, HeadlessTheBuffersRestAtMidGreyAndTheStepsAreStillCounted) {
  RippleSystem* r = MakePool({0, 0, 0}, {1, 1, 1});
  r->rainDrops = true;
  runner.Step(5);
  EXPECT_EQ(r->stepCount(), 5);
  // std::as_const gives both list elements the type `const Texture*`, which the braced list needs
  // to deduce a single element type.
  for (const engine::Texture* t : {&std::as_const(r->_bufferCurrent->cpu), &r->bufferPrev()->cpu})
    for (const engine::Color& c : t->GetPixels())
      ASSERT_EQ(c, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

// Content switches a surface's ripples off while nobody touches it: switched on again, the new
// previous buffer must rest like the other, or the first step throws the whole surface up.
TEST_F(RippleSystemTest, EnabledAgainTheNewPreviousBufferRestsAtMidGrey) {
  RippleSystem* r = MakePool({0, 0, 0}, {1, 1, 1});
  runner.Step(3);
  // Switching off, running a frame and switching on again makes the component set up its previous
  // buffer anew. The pixels are read before another step, so they show the fill itself.
  r->SetEnabled(false);
  runner.Step();
  r->SetEnabled(true);
  ASSERT_NE(r->bufferPrev(), nullptr);
  for (const engine::Color& c : r->bufferPrev()->cpu.GetPixels())
    ASSERT_EQ(c, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

struct DampingCase {
  float content;
  float used;
};

class RippleDampingTest : public RippleSystemTest,
                          public ::testing::WithParamInterface<DampingCase> {};

// The clamped value is written back to the public field as well as handed to the shader, so both
// are checked for exact equality.
TEST_P(RippleDampingTest, DampingIsClampedToZeroToOneBeforeTheShaderSeesIt) {
  engine::Graphics::Use(&device);
  RippleSystem* r = MakePool({0, 0, 0}, {1, 1, 1});
  r->damping = GetParam().content;
  runner.Step(1);
  EXPECT_EQ(r->damping, GetParam().used);
  ASSERT_EQ(device.Pass(1).size(), 1u);
  EXPECT_EQ(device.Pass(1)[0].damping, GetParam().used);
}

// NaN needs a row of its own because it fails every ordered comparison and can slip through a
// plain clamp; here it must become 1. The 0.97 row shows that a value already in range is left
// alone.
INSTANTIATE_TEST_SUITE_P(
    Values, RippleDampingTest,
    ::testing::Values(DampingCase{1.5f, 1.0f}, DampingCase{-0.25f, 0.0f}, DampingCase{0.97f, 0.97f},
                      DampingCase{std::numeric_limits<float>::quiet_NaN(), 1.0f}));

struct TouchCase {
  const char* name;
  bool meshCollider;
  glm::vec3 touched;  // world point under the pointer
  // In texture coordinates, 0 to 1 along each side, not in world units or texels.
  glm::vec2 drop;     // where the drop lands on the height field
};

class RippleTouchTest : public RippleSystemTest, public ::testing::WithParamInterface<TouchCase> {};

// The pool spans x 0..4 and z 2..4 in the world; the drop lands at the touched spot of it.
TEST_P(RippleTouchTest, AHeldPointerDropsWhereItTouchesThePool) {
  // For the Box row, x = 3 lies 3/4 along the span 0..4 and z = 3.5 lies 1.5/2 along 2..4, giving
  // a drop at (0.75, 0.75).
  const TouchCase& c = GetParam();
  engine::Graphics::Use(&device);
  MakePool({2.0f, 0.0f, 3.0f}, {4.0f, 1.0f, 2.0f}, c.meshCollider);
  LookDownAt(c.touched);
  world.input().PointerDown(ScreenCentre());
  runner.Step(1);
  const std::vector<RecordingDevice::Draw> drops = device.Pass(0);
  ASSERT_EQ(drops.size(), 2u);  // into the scratch texture and back
  EXPECT_NEAR(drops[0].mousePos.x, c.drop.x, 1e-4f);
  EXPECT_NEAR(drops[0].mousePos.y, c.drop.y, 1e-4f);
  EXPECT_EQ(drops[0].mousePos.z, 0.0f);

  world.input().PointerUp(ScreenCentre());
  // Forgets the draws of the held frame, so the check below sees only what the frame after the
  // release asks for.
  device.draws.clear();
  runner.Step(1);
  EXPECT_TRUE(device.Pass(0).empty());
}

// The Mesh row is the one whose two drop coordinates differ, (0.75, 0.25), so it would expose
// swapped axes that the two box rows cannot.
INSTANTIATE_TEST_SUITE_P(
    Colliders, RippleTouchTest,
    ::testing::Values(TouchCase{"Box", false, {3.0f, 0.0f, 3.5f}, {0.75f, 0.75f}},
                      TouchCase{"BoxCorner", false, {0.4f, 0.0f, 2.2f}, {0.1f, 0.1f}},
                      TouchCase{"Mesh", true, {3.0f, 0.0f, 2.5f}, {0.75f, 0.25f}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Ten frames with one drop each make 20 draws, as every drop is drawn into the scratch texture and
// copied back. The loop takes every second entry to look at each drop once.
TEST_F(RippleSystemTest, RainDropsOnePointOfTheUnitSphereAFrame) {
  engine::Graphics::Use(&device);
  RippleSystem* r = MakePool({0, 0, 0}, {1, 1, 1});
  r->rainDrops = true;
  runner.Step(10);
  const std::vector<RecordingDevice::Draw> drops = device.Pass(0);
  ASSERT_EQ(drops.size(), 20u);
  for (size_t i = 0; i < drops.size(); i += 2) {
    const glm::vec4 p = drops[i].mousePos;
    // The squares sum to 1, so the point lies on the sphere's surface and not inside it. Its z may
    // be other than 0, unlike that of a touch.
    EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-4f);
    EXPECT_EQ(p.w, 0.0f);
  }
}

TEST_F(RippleSystemTest, WithoutAHeightFieldItSaysSoAndDrawsNothing) {
  engine::Graphics::Use(&device);
  engine::Log::Write(engine::LogLevel::Info, "");  // a clean last line
  engine::GameObject* go = engine::GameObject::Create("Pool");
  go->AddComponent<engine::MeshRenderer>();
  // The object is already active and has no height field assigned, so the complaint must be in the
  // log as soon as the component is added, before any frame runs.
  RippleSystem* r = go->AddComponent<RippleSystem>();
  EXPECT_NE(engine::Log::LastLine().find("_bufferCurrent"), std::string::npos);
  runner.Step(3);
  EXPECT_TRUE(device.draws.empty());
  // Unlike a headless run with buffers, which still counts its steps, a surface without a height
  // field takes no steps at all.
  EXPECT_EQ(r->stepCount(), 0);
}

}  // namespace
