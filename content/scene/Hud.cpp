#include "content/scene/Hud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ContentArt.h"
#include "content/scene/HudMotion.h"
#include "content/scene/HudPanels.h"
#include "content/scene/HudWidgets.h"
#include "content/scene/SettingsPanel.h"
#include "game/core/LevelManager.h"
#include "game/hud/LevelPanel.h"
#include "game/hud/UIManager.h"
#include "game/mixing/Flow.h"
#include "game/progress/GalleryItemButton.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/GalleryProgressIndicator.h"
#include "game/progress/OfflineRewardPanel.h"
#include "game/progress/ShopButton.h"
#include "game/progress/ShopPanel.h"
#include "game/progress/UICoinsStack.h"
#include "game/progress/WinPanel.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/animation/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GradientImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace TintoryContent {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using TintoryGame::Flow;
using TintoryGame::Managers::LevelManager;
using TintoryGame::UI::UIManager;

namespace {

constexpr float kBannerReserve = 130.0f;  // the house banner's strip at the bottom

using engine::ui::Element;
using engine::ui::Fill;
using engine::ui::Rect;
using namespace HudLook;

// A gold disc shaded from a bright centre: the pour buttons' face in bonus levels, shown in
// white so that the picture's own colours come through.
const engine::Sprite* GoldButtonSprite(engine::AssetStore& assets) {
  const std::string name = "hud_gold_button";
  if (const engine::Sprite* existing = assets.Find<engine::Sprite>(name)) return existing;
  const int d = 256;
  auto texture = std::make_unique<engine::Texture>(name, d, d, Color::Clear());
  const float r = d * 0.5f;
  for (int y = 0; y < d; ++y) {
    for (int x = 0; x < d; ++x) {
      const float dx = x + 0.5f - r, dy = y + 0.5f - r;
      const float dist = std::sqrt(dx * dx + dy * dy);
      const float alpha = std::clamp(r - 1.0f - dist, 0.0f, 1.0f);
      const float light = std::clamp(1.0f - dist / r + 0.25f * dy / r, 0.0f, 1.0f);
      const bool rim = dist > r - 14.0f;
      const Color c =
          rim ? Color(0.85f, 0.6f, 0.1f, alpha)
              : Color(0.95f + 0.05f * light, 0.7f + 0.22f * light, 0.15f + 0.35f * light, alpha);
      texture->SetPixel(x, y, c);
    }
  }
  const engine::Texture* stored = assets.Add(std::move(texture));
  auto sprite = std::make_unique<engine::Sprite>();
  sprite->name = name;
  sprite->texture = stored;
  return assets.Add(std::move(sprite));
}

// A short pop of the miss message: the panel swells and settles.
std::shared_ptr<engine::AnimationClip> MissClip() {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "ColorMissed";
  clip->length = 0.35f;
  engine::TransformTrack track;
  track.localScale.keys = {
      {0.0f, glm::vec3(0.6f)}, {0.2f, glm::vec3(1.1f)}, {0.35f, glm::vec3(1.0f)}};
  clip->tracks.push_back(track);
  return clip;
}

// Press pours, release (anywhere) stops: the event system sends the release to the pressed
// button. Bound to the scene's own stream, so in bonus levels the hidden original still announces
// the first pour while the HUD's own listeners drive the bonus pipe.
void BindPour(Button* button, Flow* stream) {
  auto* trigger = button->gameObject()->AddComponent<engine::ui::EventTrigger>();
  engine::ui::EventTrigger::Entry down, up;
  down.eventID = engine::ui::EventTriggerType::PointerDown;
  up.eventID = engine::ui::EventTriggerType::PointerUp;
  engine::Ref<Flow> flow(stream);
  down.callback.Add([flow](engine::ui::PointerEventData&) {
    if (Flow* f = flow.Get()) f->Emit();
  });
  up.callback.Add([flow](engine::ui::PointerEventData&) {
    if (Flow* f = flow.Get()) f->StopEmitting();
  });
  trigger->triggers.push_back(std::move(down));
  trigger->triggers.push_back(std::move(up));
}

// Keeps an icon readable on a face whose colour the game sets at run time (the pour buttons
// take the pipe's colour): dark ink on light faces, white on dark ones.
class ContrastIcon : public engine::Component {
 public:
  engine::Ref<Image> face;
  std::vector<Image*> icons;

 protected:
  void LateUpdate() override {
    const Image* f = face.Get();
    if (!f) return;
    const Color c = f->color;
    const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    const Color ink = luma > 0.6f ? Color(0.12f, 0.14f, 0.24f, 0.55f) : Color(1, 1, 1, 0.75f);
    for (Image* icon : icons) icon->color = ink;
  }
};

Button* PourButton(const char* name, GameObject* root, bool left, const Sprites& s) {
  constexpr float kSize = 270.0f;
  GameObject* go = Element(name, root, {left ? 0.0f : 1.0f, 0.0f},
                           {left ? 175.0f : -175.0f, 175.0f}, {kSize, kSize});
  // The face is filled from the bottom: how much the pipe still holds. Under it a pale disc
  // shows the drained part as empty glass, so the gauge reads as emptying.
  Image* face = AddImage(go, s.round, Color::White(), true);
  face->type = Image::Type::Filled;
  face->fillMethod = Image::FillMethod::Vertical;
  face->fillOrigin = Image::Bottom;
  face->shadowSprite = s.round;
  face->shadowSpread = 0.0f;
  face->shadowOffset = {0.0f, 0.0f};
  face->shadowColor = Color(0.85f, 0.88f, 0.95f, 0.55f);
  auto* button = go->AddComponent<Button>();
  // A dark outer edge and a white inner rim: the button stands out on the white plate and
  // against the scene whatever the pipe colour.
  GameObject* edge = Element("Edge", go, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(kSize + 14.0f));
  AddImage(edge, s.thinRing, Color(0.12f, 0.14f, 0.24f, 0.65f));
  AddImage(Fill("Rim", go), s.ring, Color(1.0f, 1.0f, 1.0f, 0.95f));
  GameObject* drop = Element("DropIcon", go, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
  auto* contrast = go->AddComponent<ContrastIcon>();
  contrast->face = face;
  contrast->icons.push_back(AddImage(drop, s.drop, Color::White()));
  return button;
}

// The level panel sits between the two pipes, so their mouths and the streams stay in view.
constexpr float kLevelPanelWidth = 290.0f;

TintoryGame::UI::LevelPanel* PlainLevelPanel(GameObject* root, const Sprites& s) {
  GameObject* go =
      Panel("LevelPanel", root, {0.5f, 1.0f}, {0.0f, -80.0f}, {kLevelPanelWidth, 110.0f}, s);
  auto* panel = go->AddComponent<TintoryGame::UI::LevelPanel>();
  GameObject* caption = Element("Caption", go, {0.0f, 0.5f}, {105.0f, 0.0f}, {190.0f, 100.0f});
  panel->curLevelText = Label(caption, "Level", type::kBody);
  ShrinkToFit(panel->curLevelText);
  GameObject* goal = Element("GoalColor", go, {1.0f, 0.5f}, {-55.0f, 0.0f}, {70.0f, 70.0f});
  panel->colorGoalBar = AddImage(goal, s.round, Color::White());
  AddImage(Fill("Rim", goal), s.ring, Color::White());
  return panel;
}

engine::ui::Slider* MarkerSlider(const char* name, GameObject* track, Color color, float size,
                                 const Sprites& s, bool ring) {
  GameObject* go = Fill(name, track);
  auto* slider = go->AddComponent<engine::ui::Slider>();
  slider->interactable = false;
  GameObject* area = Fill("HandleArea", go);
  GameObject* handle = Element("Handle", area, {0.0f, 0.5f}, {0.0f, 0.0f}, {size, size});
  AddImage(handle, ring ? s.ring : s.round, color);
  slider->handleRect = Rect(handle);
  return slider;
}

// Shrinks the level panel to its caption row while the colour bar is hidden (bonus levels,
// other build types), so no empty half is left where the bar was.
class FitLevelPanel : public engine::Component {
 public:
  GameObject* bar = nullptr;
  float fullHeight = 200.0f;
  float captionHeight = 110.0f;

 protected:
  void LateUpdate() override {
    auto* rt = static_cast<RectTransform*>(transform());
    const bool showing = bar && bar->activeSelf();
    const float h = showing ? fullHeight : captionHeight;
    if (rt->sizeDelta.y == h) return;
    const float top = rt->anchoredPosition.y + 0.5f * rt->sizeDelta.y;
    rt->sizeDelta.y = h;
    rt->anchoredPosition.y = top - 0.5f * h;
  }
};

TintoryGame::UI::LevelPanel* ColorBarLevelPanel(GameObject* root, const Sprites& s) {
  constexpr float kHeight = 200.0f;
  GameObject* go = Panel("LevelPanelWithColorBar", root, {0.5f, 1.0f}, {0.0f, -25.0f - kHeight / 2},
                         {kLevelPanelWidth, kHeight}, s);
  auto* panel = go->AddComponent<TintoryGame::UI::LevelPanel>();
  // The object's icon shows the goal colour too: it sits under the goal swatch, so the caption
  // keeps the row's room.
  GameObject* icon = Element("ObjectIcon", go, {1.0f, 1.0f}, {-45.0f, -55.0f}, {50.0f, 50.0f});
  panel->objectIcon = AddImage(icon, s.panel, Color::White());
  GameObject* caption = Element("Caption", go, {0.5f, 1.0f}, {-42.0f, -55.0f}, {176.0f, 90.0f});
  panel->curLevelText = Label(caption, "Level", type::kBody * 0.9f);
  ShrinkToFit(panel->curLevelText);
  GameObject* goal = Element("GoalColor", go, {1.0f, 1.0f}, {-45.0f, -55.0f}, {62.0f, 62.0f});
  panel->colorGoalBar = AddImage(goal, s.round, Color::White());
  AddImage(Fill("Rim", goal), s.ring, Color::White());
  // The bar's frame is the parent the HUD shows and hides with it.
  GameObject* frame = Element("ColorBarFrame", go, {0.5f, 0.0f}, {0.0f, 52.0f}, {250.0f, 58.0f});
  AddImage(frame, s.pill, Color::White());
  GameObject* bar = Element("ColorBar", frame, {0.5f, 0.5f}, {0.0f, 0.0f}, {236.0f, 44.0f});
  auto* gradient = bar->AddComponent<engine::ui::GradientImage>();
  gradient->sprite = s.pill;
  gradient->type = Image::Type::Sliced;
  gradient->raycastTarget = false;
  gradient->material = engine::Material("UI/Gradient", "UI/Gradient");
  panel->colorBar = gradient;
  panel->targetColorSlider =
      MarkerSlider("TargetColorSlider", bar, Color::White(), 64.0f, s, /*ring=*/true);
  panel->curColorSlider =
      MarkerSlider("CurColorSlider", bar, palette::kInk, 30.0f, s, /*ring=*/false);
  auto* fit = go->AddComponent<FitLevelPanel>();
  fit->bar = frame;
  fit->fullHeight = kHeight;
  return panel;
}

engine::Template* RewardCoinsTemplate(engine::AssetStore& assets, const Sprites& s) {
  if (auto* existing = assets.Find<engine::Template>("HudRewardCoins")) return existing;
  auto t = std::make_unique<engine::Template>();
  t->name = "HudRewardCoins";
  t->ui = true;
  const Sprites sprites = s;
  t->build = [sprites](GameObject& root) {
    Rect(&root)->sizeDelta = {200.0f, 200.0f};
    auto* stack = root.AddComponent<TintoryGame::UICoinsStack>();
    stack->delay = 0.08f;
    const glm::vec2 offsets[] = {{0, 0},   {-50, 30}, {45, -25},  {-30, -50},
                                 {55, 45}, {10, 60},  {-60, -10}, {35, 10}};
    for (glm::vec2 o : offsets) {
      GameObject* coin = Element("Coin", &root, {0.5f, 0.5f}, o, {80.0f, 80.0f});
      AddImage(coin, sprites.round, palette::kGold);
      AddImage(Fill("Rim", coin), sprites.ring, Color(1.0f, 0.93f, 0.6f, 1.0f));
      stack->coins.push_back(coin);
    }
  };
  return assets.Add(std::move(t));
}

}  // namespace

void AddHud(engine::AssetStore& assets, LevelManager& lm) {
  Sprites s = Sprites::Make(assets);
  s.gold = GoldButtonSprite(assets);

  GameObject* canvasObject = GameObject::CreateUI("HUD");
  auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
  // Portrait: the width always spans 1080 units and tall phones get more height, so the HUD's
  // columns never squeeze.
  canvas->matchWidthOrHeight = 0.0f;
  RectTransform* rootRect = Rect(canvasObject);
  rootRect->anchorMin = {0.0f, 0.0f};
  rootRect->anchorMax = {1.0f, 1.0f};
  // Everything the player reads or presses lives inside the safe area (clear of a notch, the
  // home bar and the banner ad); full-screen dims stay on the canvas itself.
  GameObject* root = Fill("SafeArea", canvasObject);
  auto* safe = root->AddComponent<engine::ui::SafeArea>();
  safe->extraBottom = kBannerReserve;

  // The HUD object comes after the paint controller and the brush in the scene, so its creation
  // subscribes to this scene's ones. Its fields are all set before the creation hooks run.
  GameObject* hudObject = GameObject::Create("UI");
  auto* hud = hudObject->AddComponent<UIManager>();
  hud->goldButtonSprite = s.gold;
  hud->subLevelPointDefaultColor = Color(0.8f, 0.82f, 0.88f, 1.0f);
  hud->UIRewardCoinsPrefab = RewardCoinsTemplate(assets, s);

  // Top bar: the level panel between the pipes; restart, shop and gallery down the left edge;
  // the coin balance and skip down the right edge, under the corner kept for a settings button.
  hud->levelPanel = PlainLevelPanel(root, s);
  hud->levelPanelWithColorBar = ColorBarLevelPanel(root, s);

  GameObject* money =
      Panel("MoneyPanel", root, {1.0f, 1.0f}, {-150.0f, -225.0f}, {260.0f, 100.0f}, s);
  CoinIcon(money, {0.0f, 0.5f}, {50.0f, 0.0f}, 72.0f, s);
  GameObject* moneyLabel =
      Element("MoneyText", money, {0.5f, 0.5f}, {38.0f, 0.0f}, {170.0f, 90.0f});
  hud->moneyText = Label(moneyLabel, "0", type::kHeading * 0.85f);
  ShrinkToFit(hud->moneyText);
  hud->moneyPanel = money;

  GameObject* subLevels =
      Element("SubLevelPanel", root, {0.5f, 1.0f}, {0.0f, -270.0f}, {290.0f, 60.0f});
  for (int i = 0; i < 5; ++i) {
    GameObject* point = Element("SubLevelPoint", subLevels, {0.5f, 0.5f},
                                {(static_cast<float>(i) - 2.0f) * 56.0f, 0.0f}, {44.0f, 44.0f});
    AddImage(point, s.round, Color::White());
  }
  hud->subLevelPanel = subLevels;

  constexpr float kCol = 95.0f;  // the corner buttons' centres from the side
  Button* restart = IconButton("RestartButton", root, {0.0f, 1.0f}, {kCol, -90.0f},
                               metrics::kTopButton, s, palette::kBlue, s.retry, "");
  LevelManager* controller = &lm;
  restart->onClick.Add([controller] { controller->RestartLevel(); });
  hud->restartButton = restart;
  const auto skipButton = [&](const char* name) {
    return MakeButton(name, root, {1.0f, 1.0f}, {-150.0f, -360.0f}, {260.0f, 100.0f}, s,
                      palette::kRed, "SKIP", type::kBody, s.skip);
  };
  Button* skip = skipButton("SkipLevelButton");
  AddLeavingTwin(root, skip->gameObject(), skipButton("SkipLevelButtonLeaving")->gameObject());
  skip->onClick.Add([controller] { controller->SkipLevel(); });
  hud->skipLevelButton = skip;
  // The shop and gallery buttons leave at the first pour: look-alikes pop out in their place.
  const auto shopLook = [&](const char* name) {
    return IconButton(name, root, {0.0f, 1.0f}, {kCol, -260.0f}, metrics::kTopButton, s,
                      palette::kGreen, s.bag, "SHOP");
  };
  const auto galleryLook = [&](const char* name) {
    return IconButton(name, root, {0.0f, 1.0f}, {kCol, -440.0f}, metrics::kTopButton, s,
                      palette::kGold, s.frame, "ART");
  };
  Button* shopButton = shopLook("ShopButton");
  AddLeavingTwin(root, shopButton->gameObject(), shopLook("ShopButtonLeaving")->gameObject());
  shopButton->onClick.Add([hud] { hud->ShowShopPanel(); });
  hud->shopButton = shopButton;
  Button* galleryButton = galleryLook("GalleryButton");
  AddLeavingTwin(root, galleryButton->gameObject(),
                 galleryLook("GalleryButtonLeaving")->gameObject());
  galleryButton->onClick.Add([hud] { hud->ShowGalleryPanel(-1); });
  hud->galleryButton = galleryButton;

  // Painting: the progress bar (also the bonus time bar) between the corner columns, on a dark
  // track that any paint colour stands out from; the bonus timer under it.
  GameObject* barPanel =
      Panel("PaintBarPanel", root, {0.5f, 1.0f}, {0.0f, -90.0f}, {600.0f, 90.0f}, s);
  // The painted share reads on the dark panel beside the track, so no paint colour hides it.
  GameObject* track = Element("Track", barPanel, {0.5f, 0.5f}, {-60.0f, 0.0f}, {440.0f, 54.0f});
  Image* trackImage = AddImage(track, s.pill, palette::kTrack);
  trackImage->borderScale = 27.0f / 33.0f;
  GameObject* barFill = Element("PaintBar", track, {0.5f, 0.5f}, {0.0f, 0.0f}, {428.0f, 42.0f});
  Image* paintBar = AddImage(barFill, s.pill, Color::White());
  paintBar->type = Image::Type::Filled;
  paintBar->fillMethod = Image::FillMethod::Horizontal;
  paintBar->fillOrigin = Image::Left;
  paintBar->borderScale = 21.0f / 33.0f;
  hud->paintBarPanel = barPanel;
  hud->paintBar = paintBar;
  GameObject* share =
      Element("PaintShare", barPanel, {1.0f, 0.5f}, {-70.0f, 0.0f}, {120.0f, 60.0f});
  hud->paintBarText = Label(share, "0%", type::kBody);
  ShrinkToFit(hud->paintBarText);
  GameObject* timer = Panel("TimerPanel", root, {0.5f, 1.0f}, {0.0f, -220.0f}, {200.0f, 110.0f}, s);
  hud->timerText = Label(timer, "30", type::kHeading * 1.2f);
  hud->timerPanel = timer;

  // Tutorials, hints and announcements: above the pour buttons, never over them. The two
  // hints before the first pour share the gap between the pour buttons they are about, clear of
  // the glass and its fill line, and only one of them is up at a time.
  // `lineWidth` is where the text breaks, so each hint's two lines split at a natural pause.
  const auto pourHint = [&](const char* name, const char* text, float lineWidth) {
    GameObject* go = Element(name, root, {0.5f, 0.0f}, {0.0f, 175.0f}, {420.0f, 150.0f});
    AddImage(go, s.pill, palette::kShade);
    GameObject* lines = Element("Lines", go, {0.5f, 0.5f}, {0.0f, 0.0f}, {lineWidth, 150.0f});
    Label(lines, text, type::kBody)->lineSpacing = 0.95f;
    AddHintPulse(go);
    return go;
  };
  hud->mixingTutorPanel = pourHint("MixingTutorPanel", "Hold the buttons to pour", 390.0f);
  hud->paintingTutorPanel = Hint("PaintingTutorPanel", root, {0.5f, 0.0f}, {0.0f, 120.0f},
                                 "Swipe over the object to paint it", s, 820.0f);
  hud->transparentPaintingTutorPanel =
      Hint("TransparentPaintingTutorPanel", root, {0.5f, 0.0f}, {0.0f, 240.0f},
           "Follow the brush to paint through", s, 820.0f);
  hud->tapToStartPanel = pourHint("TapToStartPanel", "Press and hold to start", 340.0f);
  AddOneHintAtATime(root, hud->mixingTutorPanel, hud->tapToStartPanel);
  const glm::vec2 popupSize(metrics::kCardWidth, 300.0f);
  hud->bonusPopupPanel = Card("BonusPopupPanel", root, {0.0f, 260.0f}, popupSize, "BONUS LEVEL",
                              "Paint all you can in 30 seconds", s);
  hud->threePipesPopupPanel = Card("ThreePipesPopupPanel", root, {0.0f, 260.0f}, popupSize,
                                   "THIRD PIPE", "A third pipe pours by itself", s);
  hud->TwoColorsPopupPanel = Card("TwoColorsPopupPanel", root, {0.0f, 260.0f}, popupSize,
                                  "TWO COLOURS", "This picture needs two colours", s);
  hud->ThreeColorsPopupPanel = Card("ThreeColorsPopupPanel", root, {0.0f, 260.0f}, popupSize,
                                    "THREE COLOURS", "This picture needs three colours", s);

  // Results of mixing. The miss toast stays while the player pours on: a small card with no
  // backdrop in the band under the level panel, above the object's preview, so neither the
  // object nor the liquid is hidden on any phone shape (and clear of the skip button).
  GameObject* miss = Element("MissPanel", root, {0.5f, 1.0f}, {0.0f, -450.0f}, {500.0f, 220.0f});
  AddPanelImage(miss, s, palette::kCard, false);
  GameObject* missHead = Element("Headline", miss, {0.5f, 1.0f}, {0.0f, -62.0f}, {440.0f, 80.0f});
  Label(missHead, "MISS!", type::kHeading, palette::kRed);
  GameObject* missLine = Element("Line", miss, {0.5f, 1.0f}, {0.0f, -155.0f}, {450.0f, 100.0f});
  Text* missReason = Label(missLine, "", type::kSmall * 1.05f, palette::kInk);
  missReason->lineSpacing = 0.95f;
  auto* missAnimation = miss->AddComponent<engine::Animation>();
  missAnimation->AddClip(MissClip());
  hud->missPanel = miss;
  hud->missReasonText = missReason;
  // Failures read at a glance: the headline in red.
  Text* loseHeadline = nullptr;
  Text* overflowHeadline = nullptr;
  hud->losePanel = Card("LosePanel", root, {0.0f, 200.0f}, popupSize, "TOO MUCH!",
                        "The vessel overflowed. Try again", s, &loseHeadline);
  hud->overflowPanel = Card("OverflowPanel", root, {0.0f, 200.0f}, popupSize, "OVERFLOW!",
                            "Mind the line next time", s, &overflowHeadline);
  loseHeadline->color = palette::kRed;
  overflowHeadline->color = palette::kRed;

  // The OK hint dims the scene around the OK button.
  GameObject* dark = Fill("DarkBackgroundPanel", canvasObject);
  AddImage(dark, nullptr, Color(0.0f, 0.0f, 0.05f, 0.55f));
  hud->darkBackgroundPanel = dark;

  // Pour buttons, bound to the scene's own streams.
  Button* left = PourButton("LeftPourButton", root, true, s);
  Button* right = PourButton("RightPourButton", root, false, s);
  BindPour(left, lm.leftFlow);
  BindPour(right, lm.rightFlow);
  hud->leftFlowButton = left;
  hud->rightFlowButton = right;

  const auto compareButton = [&](const char* name) {
    return MakeButton(name, root, {0.5f, 0.0f}, {0.0f, 130.0f}, {240.0f, 140.0f}, s,
                      palette::kGreen, "OK", type::kHeading * 1.1f);
  };
  Button* compare = compareButton("CompareButton");
  AddLeavingTwin(root, compare->gameObject(), compareButton("CompareButtonLeaving")->gameObject());
  compare->onClick.Add([controller] { controller->CompareColors(); });
  hud->compareColorsButton = compare;
  // Between the pour buttons, right on top of the OK button it is about: two short lines, low
  // enough that the liquid's top stays clear of it (a press there belongs to the liquid).
  GameObject* tapOk = Element("TapOkPanel", root, {0.5f, 0.0f}, {0.0f, 252.0f}, {420.0f, 92.0f});
  AddImage(tapOk, s.pill, palette::kShade);
  GameObject* okLines = Element("Lines", tapOk, {0.5f, 0.5f}, {0.0f, 0.0f}, {350.0f, 92.0f});
  Label(okLines, "Tap OK to compare the colours", type::kBody * 0.8f)->lineSpacing = 0.95f;
  AddHintPulse(tapOk);
  hud->tapOkPanel = tapOk;

  // Settings: the gear and its panel (SettingsPanel.cpp), made with the shared builders. Made
  // before the other modal cards, so that their backdrops cover the gear too.
  const auto face = [&s](HudShape shape) -> const engine::Sprite* {
    return shape == HudShape::Round  ? s.round
           : shape == HudShape::Ring ? s.ring
           : shape == HudShape::Pill ? s.pill
                                     : nullptr;  // the sliced panel face
  };
  HudKit kit;
  kit.card = [&s](const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                  const std::string& headline) {
    return Card(name, parent, pos, size, headline, "", s, nullptr, nullptr, true, /*modal=*/true);
  };
  kit.button = [&s, face](const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, HudShape shape, Color color, const std::string& text,
                          float textSize) {
    // A close button shows the same cross icon as the shop's and the gallery's.
    if (text == "X")
      return MakeButton(name, parent, anchor, pos, size, s, color, "", textSize, s.close,
                        face(shape));
    return MakeButton(name, parent, anchor, pos, size, s, color, text, textSize, nullptr,
                      face(shape));
  };
  kit.label = [](GameObject* parent, const std::string& text, float size, Color color) {
    return Label(parent, text, size, color);
  };
  kit.image = [&s, face](GameObject* go, HudShape shape, Color color) {
    return AddImage(go, face(shape) ? face(shape) : s.panel, color);
  };
  kit.ink = palette::kInk;
  kit.on = palette::kGreen;
  kit.off = Color(0.6f, 0.62f, 0.7f, 1.0f);
  kit.accent = palette::kBlue;
  kit.close = palette::kRed;
  AddSettings(root, kit);

  AddWinPanel(root, hud, s);
  AddOfflineRewardPanel(root, hud, s);
  // Motion: cards pop in, the match gets its beat, the counter swells as coins land.
  AddPopIn(hud->winPanel, "WinPanelIn");
  AddPopIn(hud->offlineRewardPanel->gameObject(), "OfflineRewardPanelIn");
  AddPopIn(hud->compareColorsButton->gameObject(), "CompareButtonIn");
  AddPopIn(hud->skipLevelButton->gameObject(), "SkipLevelButtonIn");
  for (GameObject* card :
       {hud->bonusPopupPanel, hud->threePipesPopupPanel, hud->TwoColorsPopupPanel,
        hud->ThreeColorsPopupPanel, hud->losePanel, hud->overflowPanel})
    AddPopIn(card, "CardIn");
  AddMatchBeat(root, hud, lm, s);
  AddCounterPulse(money, hud);
  AddShopPanel(assets, root, hud, s);
  AddGalleryPanel(assets, root, hud, s);
  // The coin balance is drawn over every card, so its count-up stays in view while a card pays.
  money->transform()->SetParent(nullptr, false);
  money->transform()->SetParent(root->transform(), false);
}

}  // namespace TintoryContent
