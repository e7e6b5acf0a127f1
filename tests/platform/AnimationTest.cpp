/*
 * Plays a one-second clip on a small object tree and checks the poses, the end of play and the
 * clip's event. The fixture's scene callback builds the objects and fills in its pointers, so the
 * scene must be loaded before a test touches them. Frames last 0.1 s, so a count of steps gives
 * the clip time directly.
 */
#include "platform/animation/Animation.h"

#include <gtest/gtest.h>

#include "platform/HeadlessRunner.h"

using namespace engine;

namespace {

struct Listener : Component {
  std::vector<std::string> calls;
  Listener() {
    // The clip's event carries just a method name, so the handler has to be registered under the
    // same string.
    RegisterMethod("EnablePainting", [this] {
      calls.push_back("EnablePainting@" + std::to_string(Time::frameCount()));
    });
  }
};

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.RegisterScene("S", [this] {
      root = GameObject::Create("Brush");
      GameObject* tip = GameObject::Create("Tip");
      tip->transform()->SetParent(root->transform(), false);
      listener = root->AddComponent<Listener>();
      anim = root->AddComponent<Animation>();
      auto clip = std::make_shared<AnimationClip>();
      clip->name = "FlyIn";
      clip->length = 1.0f;
      // With no path set, this track moves the object that holds the Animation; the other reaches
      // a child by name.
      TransformTrack self;
      self.localPosition.keys = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}};
      TransformTrack child;
      child.path = "Tip";
      child.localScale.keys = {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}};
      clip->tracks = {self, child};
      clip->events = {{1.0f, "EnablePainting"}};
      anim->AddClip(clip);
      anim->playAutomatically = false;
    });
    world.LoadSceneNow("S");
  }
  World world;
  HeadlessRunner run{world, 0.1f};
  GameObject* root = nullptr;
  Listener* listener = nullptr;
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, PlaysKeysOnTheObjectAndItsChildrenAndFiresEventsOnce) {
  ASSERT_TRUE(anim->Play("FlyIn"));
  // Five frames make 0.5 s: halfway from 0 to 10 is 5, and from 1 to 3 is 2.
  run.Step(5);
  EXPECT_NEAR(root->transform()->localPosition().x, 5.0f, 1e-4f);
  EXPECT_NEAR(root->transform()->Find("Tip")->localScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR((*anim)["FlyIn"]->normalizedTime(), 0.5f, 1e-4f);
  EXPECT_TRUE(anim->isPlaying());
  // Now at 1.1 s, past the end: the event at exactly 1.0 s must still fire, and not twice.
  run.Step(6);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 10.0f);  // ends on the last key
  EXPECT_EQ(listener->calls.size(), 1u);
}

TEST_F(AnimationTest, ScaledTimeDrivesItAndUnknownClipsAreRefused) {
  anim->Play("FlyIn");
  Time::SetTimeScale(0.0f);
  run.Step(5);
  EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 0.0f);
  Time::SetTimeScale(1.0f);
  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_FLOAT_EQ((*anim)["FlyIn"]->length(), 1.0f);
  EXPECT_EQ((*anim)["Nope"], nullptr);
}

}  // namespace
