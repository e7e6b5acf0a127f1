// The ripple height field's two passes on a real (software) context, in both profiles: a press
// dents the surface where it lands and nowhere else, the dent spreads out as a ring, small waves
// keep their height between steps, and nothing moves outside the round surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GlTestContext.h"
#include "app/render/GlRenderer.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"

using namespace engine;
using TintoryApp::GlRenderer;

namespace {

constexpr int kField = 32;
const Color kRest(0.5f, 0.5f, 0.5f, 1.0f);

class RippleShaderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TintoryAppTest::StartRenderer(context, renderer, GetParam(), 8));
  }
  void TearDown() override { Graphics::Use(nullptr); }

  // The heights of a field as the passes store them: red coarse, green fine, 0 at rest.
  std::vector<float> Heights(const RenderTexture& field) {
    Texture out;
    Graphics::ReadPixels(field, out);
    std::vector<float> h(out.texelCount());
    for (size_t i = 0; i < h.size(); ++i) {
      const Color c = out.Texel(i);
      h[i] = c.r + c.g / 255.0f - 0.5f;
    }
    return h;
  }
  static float At(const std::vector<float>& h, int x, int y) {
    return h[static_cast<size_t>(y * kField + x)];
  }
  // One step of the wave: (current, previous) -> previous holds the new field.
  void Step(RenderTexture& current, RenderTexture& previous, float damping = 1.0f) {
    sim.SetFloat("_Damping", damping);
    sim.SetTexture("_PrevTex", &previous.cpu);
    Graphics::Blit(current, scratch, sim, 1);
    Graphics::Blit(scratch, previous, copy, 0);
  }

  TintoryAppTest::GlTestContext context{8, 8, GetParam()};
  World world;
  GlRenderer renderer;
  Material sim{"RippleSimulation"};
  Material copy{"BlitCopy"};
  RenderTexture scratch{"scratch", kField, kField};
};

TEST_P(RippleShaderTest, APressDentsTheSurfaceOnlyWhereItLandsAndTheDentSpreadsAsARing) {
  RenderTexture a("a", kField, kField), b("b", kField, kField);
  Graphics::Clear(a, kRest);
  Graphics::Clear(b, kRest);
  sim.SetVector("_MousePos", {0.25f, 0.75f, 0.0f, 0.0f});
  sim.SetFloat("_DropSize", 6.0f);  // hundredths of the field: about two texels
  Graphics::Blit(a, scratch, sim, 0);
  Graphics::Blit(scratch, a, sim, 0);  // a second pass over the same spot digs no deeper
  std::vector<float> h = Heights(a);
  const float dent = At(h, 8, 24);
  EXPECT_LT(dent, -0.2f);
  EXPECT_GT(dent, -0.35f);
  EXPECT_NEAR(At(h, 24, 8), 0.0f, 0.005f);  // the far side of the surface stays calm
  EXPECT_NEAR(At(h, 16, 24), 0.0f, 0.005f);

  // The wave leaves the spot: some steps later the surface moves farther out, the spot itself
  // has risen again.
  RenderTexture* current = &a;
  RenderTexture* previous = &b;
  for (int i = 0; i < 8; ++i) {
    Step(*current, *previous, 0.99f);
    std::swap(current, previous);
  }
  h = Heights(*current);
  EXPECT_GT(At(h, 8, 24), dent + 0.1f);
  float farOut = 0.0f;
  for (int x = 13; x <= 15; ++x) farOut = std::max(farOut, std::fabs(At(h, x, 24)));
  EXPECT_GT(farOut, 0.003f);
}

TEST_P(RippleShaderTest, SmallWavesKeepTheirHeightAndNothingMovesOutsideTheRoundSurface) {
  // A gentle swell far below what eight bits can hold (a tenth of 1/255).
  const float small = 0.0004f;
  auto packed = [](float h) {
    const float v = (h + 0.5f) * 255.0f;
    const float coarse = std::floor(v);
    return Color(coarse / 255.0f, v - coarse, 0.5f, 1.0f);
  };
  RenderTexture a("a", kField, kField), b("b", kField, kField);
  a.cpu.Fill(packed(small));
  b.cpu.Fill(packed(small));
  Step(a, b);  // a flat surface stays as it is: (4 h) / 2 - h
  const std::vector<float> h = Heights(b);
  EXPECT_NEAR(At(h, 16, 16), small, 0.00005f);
  EXPECT_NEAR(At(h, 0, 0), 0.0f, 0.00005f);  // a corner: outside the glass's wall
  EXPECT_NEAR(At(h, kField - 1, 0), 0.0f, 0.00005f);
}

INSTANTIATE_TEST_SUITE_P(Profiles, RippleShaderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "Es" : "Core");
                         });

}  // namespace
