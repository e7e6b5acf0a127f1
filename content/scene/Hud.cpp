#include "content/scene/Hud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ContentArt.h"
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

// The HUD's palette.
namespace palette {
const Color kPanel(0.16f, 0.2f, 0.38f, 0.9f);
const Color kCard(0.98f, 0.97f, 0.94f, 1.0f);
const Color kInk(0.18f, 0.2f, 0.3f, 1.0f);
const Color kGreen(0.3f, 0.75f, 0.35f, 1.0f);
const Color kRed(0.88f, 0.3f, 0.3f, 1.0f);
const Color kBlue(0.28f, 0.55f, 0.9f, 1.0f);
const Color kGold(1.0f, 0.8f, 0.25f, 1.0f);
const Color kShade(0.0f, 0.0f, 0.0f, 0.6f);
}  // namespace palette

struct Sprites {
  const engine::Sprite* round = nullptr;
  const engine::Sprite* ring = nullptr;
  const engine::Sprite* panel = nullptr;
  const engine::Sprite* pill = nullptr;
  const engine::Sprite* gold = nullptr;
};

using engine::ui::Element;
using engine::ui::Fill;
using engine::ui::Rect;

Image* AddImage(GameObject* go, const engine::Sprite* sprite, Color color, bool raycast = false) {
  auto* image = go->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

Text* Label(GameObject* parent, const std::string& text, float size, Color color = Color::White(),
            TextAnchor alignment = TextAnchor::MiddleCenter, const char* name = "Label") {
  GameObject* go = Fill(name, parent);
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = alignment;
  t->color = color;
  t->raycastTarget = false;
  if (color.r > 0.5f && color.g > 0.5f && color.b > 0.5f) {
    // Light text gets a soft dark edge so it reads over the bright scene.
    t->outlineWidth = 2.0f;
    t->outlineColor = Color(0.1f, 0.12f, 0.2f, 0.8f);
  }
  return t;
}

// A rounded panel with a background image.
GameObject* Panel(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, const Sprites& s, Color color = palette::kPanel,
                  bool blocksPointer = false) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  AddImage(go, s.panel, color, blocksPointer);
  return go;
}

Button* MakeButton(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, const engine::Sprite* sprite, Color color,
                   const std::string& text, float textSize) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  AddImage(go, sprite, color, true);
  auto* button = go->AddComponent<Button>();
  if (!text.empty()) Label(go, text, textSize);
  return button;
}

// A gold coin: a gold disc with a lighter rim.
void CoinIcon(GameObject* parent, glm::vec2 anchor, glm::vec2 pos, float size, const Sprites& s) {
  GameObject* coin = Element("CoinIcon", parent, anchor, pos, {size, size});
  AddImage(coin, s.round, palette::kGold);
  GameObject* rim = Fill("Rim", coin);
  AddImage(rim, s.ring, Color(1.0f, 0.93f, 0.6f, 1.0f));
  Label(coin, "$", size * 0.6f, Color(0.75f, 0.52f, 0.05f, 1.0f));
}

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

// Lays its children out in rows, so the shop and the gallery can spawn their buttons into it;
// a short last row is centred. When the rows would not fit the element's own height, everything
// shrinks until they do, so any number of buttons stays on the card. The buttons make way while
// `cover` (the gallery's picture view) is up.
class GridLayout : public engine::Component {
 public:
  glm::vec2 cell{240.0f, 240.0f};
  int columns = 3;
  GameObject* cover = nullptr;

 protected:
  void LateUpdate() override {
    auto* t = static_cast<RectTransform*>(transform());
    const int count = t->childCount();
    const int rows = (count + columns - 1) / columns;
    const float height = static_cast<float>(rows) * cell.y;
    const float scale = height > t->sizeDelta.y ? t->sizeDelta.y / height : 1.0f;
    for (int i = 0; i < count; ++i) {
      auto* child = static_cast<RectTransform*>(t->GetChild(i));
      if (cover) child->gameObject()->SetActive(!cover->activeSelf());
      const int row = i / columns, col = i % columns;
      const int inRow = std::min(columns, count - row * columns);
      child->anchorMin = child->anchorMax = {0.5f, 0.5f};
      child->anchoredPosition =
          glm::vec2((static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * cell.x,
                    (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * cell.y) *
          scale;
      child->SetLocalScale(glm::vec3(scale, scale, 1.0f));
    }
  }
};

// Draws the generated pictures its images show (gallery pictures, shop icons) before they reach
// the screen, all that appeared this frame at once and side by side: opening the gallery shows
// ten undrawn pictures in one frame.
class ArtDrawer : public engine::Component {
 protected:
  void LateUpdate() override {
    std::vector<const engine::Texture*> waiting;
    for (const Image* image : GetComponentsInChildren<Image>())
      if (image->sprite && image->sprite->texture && image->sprite->texture->deferred)
        waiting.push_back(image->sprite->texture);
    if (!waiting.empty()) Art::DrawArt(engine::World::Current().assets(), waiting);
  }
};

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

Button* PourButton(const char* name, GameObject* root, bool left, const Sprites& s) {
  GameObject* go = Element(name, root, {left ? 0.0f : 1.0f, 0.0f},
                           {left ? 230.0f : -230.0f, 260.0f}, {300.0f, 300.0f});
  // The face is filled from the bottom: how much the pipe still holds.
  Image* face = AddImage(go, s.round, Color::White(), true);
  face->type = Image::Type::Filled;
  face->fillMethod = Image::FillMethod::Vertical;
  face->fillOrigin = Image::Bottom;
  auto* button = go->AddComponent<Button>();
  GameObject* rim = Fill("Rim", go);
  AddImage(rim, s.ring, Color(1.0f, 1.0f, 1.0f, 0.9f));
  // Falling drops: hold to pour.
  const Color icon(1.0f, 1.0f, 1.0f, 0.55f);  // reads on every pipe colour
  const struct { float y, size; } drops[] = {{55.0f, 70.0f}, {-15.0f, 50.0f}, {-65.0f, 32.0f}};
  for (const auto& d : drops) {
    GameObject* drop = Element("DropIcon", go, {0.5f, 0.5f}, {0.0f, d.y}, {d.size, d.size});
    AddImage(drop, s.round, icon);
  }
  return button;
}

TintoryGame::UI::LevelPanel* PlainLevelPanel(GameObject* root, const Sprites& s) {
  GameObject* go = Panel("LevelPanel", root, {0.5f, 1.0f}, {-20.0f, -130.0f}, {440.0f, 130.0f}, s);
  auto* panel = go->AddComponent<TintoryGame::UI::LevelPanel>();
  GameObject* caption = Element("Caption", go, {0.0f, 0.5f}, {170.0f, 0.0f}, {320.0f, 120.0f});
  panel->curLevelText = Label(caption, "Level", 56.0f);
  GameObject* goal = Element("GoalColor", go, {1.0f, 0.5f}, {-75.0f, 0.0f}, {90.0f, 90.0f});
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

TintoryGame::UI::LevelPanel* ColorBarLevelPanel(GameObject* root, const Sprites& s) {
  GameObject* go =
      Panel("LevelPanelWithColorBar", root, {0.5f, 1.0f}, {0.0f, -170.0f}, {700.0f, 240.0f}, s);
  auto* panel = go->AddComponent<TintoryGame::UI::LevelPanel>();
  GameObject* caption = Element("Caption", go, {0.5f, 1.0f}, {-90.0f, -55.0f}, {420.0f, 100.0f});
  panel->curLevelText = Label(caption, "Level", 60.0f);
  GameObject* goal = Element("GoalColor", go, {1.0f, 1.0f}, {-190.0f, -55.0f}, {80.0f, 80.0f});
  panel->colorGoalBar = AddImage(goal, s.round, Color::White());
  AddImage(Fill("Rim", goal), s.ring, Color::White());
  GameObject* icon = Element("ObjectIcon", go, {1.0f, 1.0f}, {-90.0f, -55.0f}, {80.0f, 80.0f});
  panel->objectIcon = AddImage(icon, s.panel, Color::White());
  // The bar's frame is the parent the HUD shows and hides with it.
  GameObject* frame = Element("ColorBarFrame", go, {0.5f, 0.0f}, {0.0f, 70.0f}, {640.0f, 80.0f});
  AddImage(frame, s.pill, Color::White());
  GameObject* bar = Element("ColorBar", frame, {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 60.0f});
  auto* gradient = bar->AddComponent<engine::ui::GradientImage>();
  gradient->sprite = s.pill;
  gradient->raycastTarget = false;
  gradient->material = engine::Material("UI/Gradient", "UI/Gradient");
  panel->colorBar = gradient;
  panel->targetColorSlider =
      MarkerSlider("TargetColorSlider", bar, Color::White(), 76.0f, s, /*ring=*/true);
  panel->curColorSlider =
      MarkerSlider("CurColorSlider", bar, palette::kInk, 34.0f, s, /*ring=*/false);
  return panel;
}

// A card in the middle of the screen with a headline and a line of text.
GameObject* Card(const char* name, GameObject* root, glm::vec2 pos, glm::vec2 size,
                 const std::string& headline, const std::string& line, const Sprites& s,
                 Text** headlineOut = nullptr, Text** lineOut = nullptr) {
  // A card: a dim backdrop over the whole screen (looks only: the game beneath keeps its
  // buttons, as the daily reward at level start must not stop pouring), the card's face, then
  // its content.
  GameObject* go = Element(name, root, {0.5f, 0.5f}, pos, size);
  GameObject* backdrop = Element("Backdrop", go, {0.5f, 0.5f}, -pos, {6000.0f, 6000.0f});
  AddImage(backdrop, nullptr, Color(0.05f, 0.07f, 0.15f, 0.45f));
  GameObject* face = Fill("Face", go);
  AddImage(face, s.panel, palette::kCard);
  GameObject* top = Element("Headline", go, {0.5f, 1.0f}, {0.0f, -80.0f}, {size.x - 60.0f, 110.0f});
  Text* h = Label(top, headline, 76.0f, palette::kInk);
  if (headlineOut) *headlineOut = h;
  if (!line.empty() || lineOut) {
    GameObject* body = Element("Line", go, {0.5f, 1.0f}, {0.0f, -190.0f}, {size.x - 80.0f, 110.0f});
    Text* l = Label(body, line, 46.0f, palette::kInk);
    if (lineOut) *lineOut = l;
  }
  return go;
}

// A hint strip: a dark pill with white text.
GameObject* Hint(const char* name, GameObject* root, glm::vec2 anchor, glm::vec2 pos,
                 const std::string& text, const Sprites& s, float width = 820.0f) {
  GameObject* go = Panel(name, root, anchor, pos, {width, 120.0f}, s, palette::kShade);
  Label(go, text, 50.0f);
  return go;
}

engine::Template* ShopButtonTemplate(engine::AssetStore& assets, const Sprites& s) {
  if (auto* existing = assets.Find<engine::Template>("HudShopButton")) return existing;
  auto t = std::make_unique<engine::Template>();
  t->name = "HudShopButton";
  t->ui = true;
  const Sprites sprites = s;
  t->build = [sprites](GameObject& root) {
    Rect(&root)->sizeDelta = {220.0f, 220.0f};
    AddImage(&root, sprites.panel, Color(0.9f, 0.92f, 0.97f, 1.0f), true);
    root.AddComponent<Button>();
    GameObject* item = Element("Item", &root, {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 180.0f});
    Image* itemImage = AddImage(item, nullptr, Color::White());
    itemImage->preserveAspect = true;
    GameObject* frame = Fill("Frame", &root);
    Image* frameImage = AddImage(frame, sprites.ring, palette::kGreen);
    auto* button = root.AddComponent<TintoryGame::UI::ShopButton>();
    button->itemImage = itemImage;
    button->frameImage = frameImage;
  };
  return assets.Add(std::move(t));
}

engine::Template* GalleryButtonTemplate(engine::AssetStore& assets, const Sprites& s) {
  if (auto* existing = assets.Find<engine::Template>("HudGalleryButton")) return existing;
  auto t = std::make_unique<engine::Template>();
  t->name = "HudGalleryButton";
  t->ui = true;
  const Sprites sprites = s;
  t->build = [sprites](GameObject& root) {
    Rect(&root)->sizeDelta = {210.0f, 210.0f};
    Image* back = AddImage(&root, nullptr, Color(1.0f, 1.0f, 1.0f, 0.35f), true);
    back->preserveAspect = true;
    root.AddComponent<Button>();
    GameObject* item = Fill("Item", &root);
    Image* itemImage = AddImage(item, nullptr, Color::White());
    itemImage->type = Image::Type::Filled;
    itemImage->fillMethod = Image::FillMethod::Vertical;
    itemImage->fillOrigin = Image::Bottom;
    itemImage->preserveAspect = true;
    GameObject* label = Element("Completion", &root, {0.5f, 0.0f}, {0.0f, -36.0f}, {210.0f, 60.0f});
    auto* button = root.AddComponent<TintoryGame::UI::GalleryItemButton>();
    button->itemImage = itemImage;
    button->completionText = Label(label, "0%", 40.0f, palette::kInk);
  };
  return assets.Add(std::move(t));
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
  Sprites s;
  s.round = engine::ui::ProceduralSprites::Circle(assets, "hud_round", 256);
  s.ring = engine::ui::ProceduralSprites::Ring(assets, "hud_ring", 256, 14.0f);
  s.panel = engine::ui::ProceduralSprites::RoundedRect(assets, "hud_panel", 256, 128, 48);
  s.pill = engine::ui::ProceduralSprites::RoundedRect(assets, "hud_pill", 256, 64, 32);
  s.gold = GoldButtonSprite(assets);

  GameObject* canvasObject = GameObject::CreateUI("HUD");
  auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
  canvas->matchWidthOrHeight = 0.5f;
  RectTransform* rootRect = Rect(canvasObject);
  rootRect->anchorMin = {0.0f, 0.0f};
  rootRect->anchorMax = {1.0f, 1.0f};
  GameObject* root = canvasObject;

  // The HUD object comes after the paint controller and the brush in the scene, so its creation
  // subscribes to this scene's ones. Its fields are all set before the creation hooks run.
  GameObject* hudObject = GameObject::Create("UI");
  auto* hud = hudObject->AddComponent<UIManager>();
  hud->goldButtonSprite = s.gold;
  hud->subLevelPointDefaultColor = Color(0.8f, 0.82f, 0.88f, 1.0f);
  hud->UIRewardCoinsPrefab = RewardCoinsTemplate(assets, s);

  // Top bar: level panels, money, restart, skip, shop, gallery.
  hud->levelPanel = PlainLevelPanel(root, s);
  hud->levelPanelWithColorBar = ColorBarLevelPanel(root, s);

  GameObject* money = Panel("MoneyPanel", root, {1.0f, 1.0f}, {-175.0f, -360.0f}, {290.0f, 110.0f},
                            s);  // under the level panel
  CoinIcon(money, {0.0f, 0.5f}, {55.0f, 0.0f}, 84.0f, s);
  GameObject* moneyLabel =
      Element("MoneyText", money, {0.5f, 0.5f}, {40.0f, 0.0f}, {190.0f, 100.0f});
  hud->moneyText = Label(moneyLabel, "0", 60.0f);
  hud->moneyPanel = money;

  GameObject* subLevels =
      Element("SubLevelPanel", root, {0.5f, 1.0f}, {0.0f, -330.0f}, {480.0f, 80.0f});
  for (int i = 0; i < 5; ++i) {
    GameObject* point = Element("SubLevelPoint", subLevels, {0.5f, 0.5f},
                                {(static_cast<float>(i) - 2.0f) * 95.0f, 0.0f}, {64.0f, 64.0f});
    AddImage(point, s.round, Color::White());
  }
  hud->subLevelPanel = subLevels;

  Button* restart = MakeButton("RestartButton", root, {0.0f, 1.0f}, {110.0f, -130.0f},
                               {150.0f, 150.0f}, s.round, palette::kBlue, "RETRY", 36.0f);
  LevelManager* controller = &lm;
  restart->onClick.Add([controller] { controller->RestartLevel(); });
  hud->restartButton = restart;
  Button* skip = MakeButton("SkipLevelButton", root, {1.0f, 1.0f}, {-130.0f, -490.0f},
                            {200.0f, 110.0f}, s.panel, palette::kRed, "SKIP", 44.0f);
  skip->onClick.Add([controller] { controller->SkipLevel(); });
  hud->skipLevelButton = skip;
  Button* shopButton = MakeButton("ShopButton", root, {0.0f, 1.0f}, {110.0f, -310.0f},
                                  {150.0f, 150.0f}, s.round, palette::kGreen, "SHOP", 36.0f);
  shopButton->onClick.Add([hud] { hud->ShowShopPanel(); });
  hud->shopButton = shopButton;
  Button* galleryButton = MakeButton("GalleryButton", root, {0.0f, 1.0f}, {110.0f, -490.0f},
                                     {150.0f, 150.0f}, s.round, palette::kGold, "ART", 40.0f);
  galleryButton->onClick.Add([hud] { hud->ShowGalleryPanel(-1); });
  hud->galleryButton = galleryButton;

  // Painting: the progress bar (also the bonus time bar) and the bonus timer.
  GameObject* barPanel =
      Panel("PaintBarPanel", root, {0.5f, 1.0f}, {0.0f, -140.0f}, {780.0f, 90.0f}, s);
  GameObject* barFill = Element("PaintBar", barPanel, {0.5f, 0.5f}, {0.0f, 0.0f}, {740.0f, 56.0f});
  Image* paintBar = AddImage(barFill, s.pill, Color::White());
  paintBar->type = Image::Type::Filled;
  paintBar->fillMethod = Image::FillMethod::Horizontal;
  paintBar->fillOrigin = Image::Left;
  hud->paintBarPanel = barPanel;
  hud->paintBar = paintBar;
  GameObject* timer = Panel("TimerPanel", root, {0.5f, 1.0f}, {0.0f, -270.0f}, {220.0f, 130.0f}, s);
  hud->timerText = Label(timer, "30", 80.0f);
  hud->timerPanel = timer;

  // Tutorials, hints and announcements.
  hud->mixingTutorPanel =
      Hint("MixingTutorPanel", root, {0.5f, 0.0f}, {0.0f, 560.0f}, "Hold the buttons to pour", s);
  hud->paintingTutorPanel = Hint("PaintingTutorPanel", root, {0.5f, 0.0f}, {0.0f, 420.0f},
                                 "Swipe over the object to paint it", s);
  hud->transparentPaintingTutorPanel = Hint("TransparentPaintingTutorPanel", root, {0.5f, 0.0f},
                                            {0.0f, 560.0f}, "Follow the brush to paint through", s);
  hud->tapToStartPanel = Hint("TapToStartPanel", root, {0.5f, 0.5f}, {0.0f, -120.0f},
                              "Press and hold to start", s, 700.0f);
  hud->bonusPopupPanel = Card("BonusPopupPanel", root, {0.0f, 260.0f}, {880.0f, 300.0f},
                              "BONUS LEVEL", "Paint all you can in 30 seconds", s);
  hud->threePipesPopupPanel = Card("ThreePipesPopupPanel", root, {0.0f, 260.0f}, {880.0f, 300.0f},
                                   "THIRD PIPE", "A third pipe pours by itself", s);
  hud->TwoColorsPopupPanel = Card("TwoColorsPopupPanel", root, {0.0f, 260.0f}, {880.0f, 300.0f},
                                  "TWO COLOURS", "This picture needs two colours", s);
  hud->ThreeColorsPopupPanel = Card("ThreeColorsPopupPanel", root, {0.0f, 260.0f}, {880.0f, 300.0f},
                                    "THREE COLOURS", "This picture needs three colours", s);

  // Results of mixing.
  Text* missReason = nullptr;
  GameObject* miss = Card("MissPanel", root, {0.0f, 300.0f}, {860.0f, 280.0f}, "MISS!", "", s,
                          nullptr, &missReason);
  auto* missAnimation = miss->AddComponent<engine::Animation>();
  missAnimation->AddClip(MissClip());
  hud->missPanel = miss;
  hud->missReasonText = missReason;
  hud->losePanel = Card("LosePanel", root, {0.0f, 200.0f}, {860.0f, 300.0f}, "TOO MUCH!",
                        "The vessel overflowed. Try again", s);
  hud->overflowPanel = Card("OverflowPanel", root, {0.0f, 200.0f}, {860.0f, 300.0f}, "OVERFLOW!",
                            "Mind the line next time", s);

  // Pour buttons, bound to the scene's own streams.
  Button* left = PourButton("LeftPourButton", root, true, s);
  Button* right = PourButton("RightPourButton", root, false, s);
  BindPour(left, lm.leftFlow);
  BindPour(right, lm.rightFlow);
  hud->leftFlowButton = left;
  hud->rightFlowButton = right;

  // The OK hint dims the scene around the OK button.
  GameObject* dark = Fill("DarkBackgroundPanel", root);
  AddImage(dark, nullptr, Color(0.0f, 0.0f, 0.05f, 0.55f));
  hud->darkBackgroundPanel = dark;
  Button* compare = MakeButton("CompareButton", root, {0.5f, 0.0f}, {0.0f, 230.0f},
                               {260.0f, 150.0f}, s.panel, palette::kGreen, "OK", 72.0f);
  compare->onClick.Add([controller] { controller->CompareColors(); });
  hud->compareColorsButton = compare;
  hud->tapOkPanel =
      Hint("TapOkPanel", root, {0.5f, 0.0f}, {0.0f, 400.0f}, "Tap OK to compare the colours", s);

  // Win panel: the reward and its video multiple, the picture's progress and the way on.
  Text* winHeadline = nullptr;
  GameObject* win =
      Card("WinPanel", root, {0.0f, 100.0f}, {900.0f, 900.0f}, "WELL DONE!", "", s, &winHeadline);
  auto* winPanel = win->AddComponent<TintoryGame::UI::WinPanel>();
  GameObject* indicatorObject =
      Element("GalleryProgress", win, {0.5f, 1.0f}, {0.0f, -310.0f}, {300.0f, 300.0f});
  auto* indicator = indicatorObject->AddComponent<TintoryGame::UI::GalleryProgressIndicator>();
  indicator->backgroundImage = AddImage(indicatorObject, nullptr, Color(1, 1, 1, 0.35f));
  indicator->backgroundImage->preserveAspect = true;
  indicator->itemBackImage =
      AddImage(Fill("ItemBack", indicatorObject), nullptr, Color(1, 1, 1, 0.35f));
  indicator->itemBackImage->preserveAspect = true;
  indicator->itemImage = AddImage(Fill("Item", indicatorObject), nullptr, Color::White());
  indicator->itemImage->type = Image::Type::Filled;
  indicator->itemImage->fillMethod = Image::FillMethod::Vertical;
  indicator->itemImage->fillOrigin = Image::Bottom;
  indicator->itemImage->preserveAspect = true;
  GameObject* completion =
      Element("Completion", indicatorObject, {0.5f, 0.0f}, {0.0f, -40.0f}, {300.0f, 70.0f});
  indicator->completionText = Label(completion, "0%", 48.0f, palette::kInk);
  winPanel->galleryProgressIndicator = indicator;
  indicatorObject->AddComponent<ArtDrawer>();
  GameObject* reward = Element("LevelReward", win, {0.5f, 0.0f}, {40.0f, 330.0f}, {300.0f, 100.0f});
  CoinIcon(win, {0.5f, 0.0f}, {-120.0f, 330.0f}, 90.0f, s);
  winPanel->levelRewardText = Label(reward, "30", 72.0f, palette::kInk);
  Button* multiply = MakeButton("WatchVideoButton", win, {0.5f, 0.0f}, {0.0f, 200.0f},
                                {480.0f, 130.0f}, s.panel, palette::kGreen, "", 52.0f);
  winPanel->videoRewardText = Label(multiply->gameObject(), "120", 56.0f);
  GameObject* times =
      Element("Multiplier", multiply->gameObject(), {0.0f, 0.5f}, {80.0f, 0.0f}, {120.0f, 80.0f});
  winPanel->videoRewardMultiplierText = Label(times, "x4", 48.0f);
  multiply->onClick.Add([winPanel] { winPanel->OnVideoAdButtonClick(); });
  winPanel->watchVideoButton = multiply;
  Button* noThanks = MakeButton("NoThanksButton", win, {0.5f, 0.0f}, {0.0f, 75.0f}, {320.0f, 80.0f},
                                s.pill, Color(0.6f, 0.62f, 0.7f, 1.0f), "No, thanks", 40.0f);
  noThanks->onClick.Add([winPanel] { winPanel->OnNoThanksButtonClick(); });
  winPanel->noThanksButton = noThanks;
  Button* next = MakeButton("NextButton", win, {0.5f, 0.0f}, {0.0f, 80.0f}, {400.0f, 110.0f},
                            s.panel, palette::kBlue, "NEXT", 60.0f);
  next->onClick.Add([winPanel] { winPanel->OnNextLevelButtonClick(); });
  winPanel->nextLevelButton = next;
  hud->winPanel = win;
  hud->winText = winHeadline;

  // Offline reward.
  GameObject* offline = Card("OfflineRewardPanel", root, {0.0f, 150.0f}, {880.0f, 640.0f},
                             "WELCOME BACK!", "Your daily coins are waiting", s);
  auto* offlinePanel = offline->AddComponent<TintoryGame::UI::OfflineRewardPanel>();
  GameObject* amount =
      Element("RewardText", offline, {0.5f, 0.5f}, {40.0f, 10.0f}, {400.0f, 120.0f});
  CoinIcon(offline, {0.5f, 0.5f}, {-150.0f, 10.0f}, 100.0f, s);
  offlinePanel->rewardText = Label(amount, "100", 80.0f, palette::kInk);
  Button* collect = MakeButton("RewardButton", offline, {0.5f, 0.0f}, {-200.0f, 110.0f},
                               {340.0f, 130.0f}, s.panel, palette::kBlue, "", 48.0f);
  offlinePanel->rewardButtonText = Label(collect->gameObject(), "100", 52.0f);
  collect->onClick.Add([offlinePanel] { offlinePanel->OnRewardButtonClick(); });
  offlinePanel->rewardButton = collect;
  Button* video = MakeButton("WatchVideoButton", offline, {0.5f, 0.0f}, {200.0f, 110.0f},
                             {340.0f, 130.0f}, s.panel, palette::kGreen, "", 48.0f);
  offlinePanel->videoRewardText = Label(video->gameObject(), "400", 52.0f);
  GameObject* multiplier =
      Element("Multiplier", video->gameObject(), {0.5f, 1.0f}, {0.0f, 30.0f}, {200.0f, 60.0f});
  offlinePanel->videoRewardMultiplierText = Label(multiplier, "x4", 44.0f, palette::kInk);
  video->onClick.Add([offlinePanel] { offlinePanel->OnVideoAdButtonClick(); });
  offlinePanel->watchVideoButton = video;
  hud->offlineRewardPanel = offlinePanel;

  // Shop.
  GameObject* shop = Card("ShopPanel", root, {0.0f, 0.0f}, {960.0f, 1400.0f}, "SHOP", "", s);
  auto* shopPanel = shop->AddComponent<TintoryGame::UI::ShopPanel>();
  shopPanel->buttonPrefab = ShopButtonTemplate(assets, s);
  GameObject* shopGrid = Element("Buttons", shop, {0.5f, 0.5f}, {0.0f, 80.0f}, {900.0f, 900.0f});
  shopGrid->AddComponent<GridLayout>();
  shop->AddComponent<ArtDrawer>();
  shopPanel->buttonsPanelTransform = shopGrid->transform();
  Button* purchase = MakeButton("PurchaseButton", shop, {0.5f, 0.0f}, {-210.0f, 120.0f},
                                {380.0f, 140.0f}, s.panel, palette::kBlue, "SELECT", 44.0f);
  purchase->onClick.Add([shopPanel] { shopPanel->OnPurchaseButtonClick(); });
  shopPanel->purchaseButton = purchase;
  GameObject* priceCoin =
      Element("PriceCoin", purchase->gameObject(), {0.0f, 0.5f}, {50.0f, 0.0f}, {60.0f, 60.0f});
  shopPanel->purchaseCoinIcon = AddImage(priceCoin, s.round, palette::kGold);
  Button* shopVideo = MakeButton("WatchVideoButton", shop, {0.5f, 0.0f}, {210.0f, 120.0f},
                                 {380.0f, 140.0f}, s.panel, palette::kGreen, "", 44.0f);
  shopPanel->videoRewardText = Label(shopVideo->gameObject(), "+100", 48.0f);
  shopVideo->onClick.Add([shopPanel] { shopPanel->OnWatchVideoButtonClick(); });
  shopPanel->watchVideoButton = shopVideo;
  Button* closeShop = MakeButton("CloseShopButton", shop, {1.0f, 1.0f}, {-70.0f, -70.0f},
                                 {100.0f, 100.0f}, s.round, palette::kRed, "X", 56.0f);
  closeShop->onClick.Add([hud] { hud->CloseShopPanel(); });
  hud->shopPanel = shopPanel;

  // Gallery.
  GameObject* gallery =
      Card("GalleryPanel", root, {0.0f, 0.0f}, {960.0f, 1400.0f}, "GALLERY", "", s);
  auto* galleryPanel = gallery->AddComponent<TintoryGame::UI::GalleryPanel>();
  galleryPanel->buttonPrefab = GalleryButtonTemplate(assets, s);
  GameObject* galleryGrid =
      Element("Buttons", gallery, {0.5f, 0.5f}, {0.0f, -40.0f}, {900.0f, 1100.0f});
  auto* galleryLayout = galleryGrid->AddComponent<GridLayout>();
  galleryLayout->columns = 4;  // ten pictures in three rows
  galleryLayout->cell = {225.0f, 330.0f};
  gallery->AddComponent<ArtDrawer>();
  galleryPanel->buttonsPanelTransform = Rect(galleryGrid);
  // The picture view: its own image is the one the gallery puts the picture on.
  GameObject* screen =
      Element("GalleryScreenPanel", gallery, {0.5f, 0.5f}, {0.0f, -40.0f}, {860.0f, 1100.0f});
  Image* picture = AddImage(screen, nullptr, Color::White(), true);
  picture->preserveAspect = true;
  galleryLayout->cover = screen;
  galleryPanel->galleryScreenPanelTransform = Rect(screen);
  Button* closeScreen = MakeButton("CloseScreenButton", screen, {1.0f, 1.0f}, {-70.0f, -70.0f},
                                   {100.0f, 100.0f}, s.round, palette::kBlue, "<", 56.0f);
  closeScreen->onClick.Add([galleryPanel] { galleryPanel->CloseGalleryScreenPanel(); });
  Button* closeGallery = MakeButton("CloseGalleryButton", gallery, {1.0f, 1.0f}, {-70.0f, -70.0f},
                                    {100.0f, 100.0f}, s.round, palette::kRed, "X", 56.0f);
  closeGallery->onClick.Add([hud] { hud->CloseGalleryPanel(); });
  hud->galleryPanel = galleryPanel;
}

}  // namespace TintoryContent
