#include "content/scene/HudPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/art/ContentArt.h"
#include "content/scene/HudMotion.h"
#include "game/hud/UIManager.h"
#include "game/progress/GalleryItemButton.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/GalleryProgressIndicator.h"
#include "game/progress/OfflineRewardPanel.h"
#include "game/progress/ShopButton.h"
#include "game/progress/ShopPanel.h"
#include "game/progress/WinPanel.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

namespace TintoryContent {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::ui::Button;
using engine::ui::Element;
using engine::ui::Fill;
using engine::ui::Image;
using engine::ui::Rect;
using engine::ui::Text;
using TintoryGame::UI::UIManager;
using namespace HudLook;

namespace {

// Lays its children out in rows, so the shop and the gallery can spawn their buttons into it;
// a short last row is centred. When the rows would not fit the element's own height, everything
// shrinks until they do, so any number of buttons stays on the card. The buttons make way while
// `cover` (the gallery's picture view) is up.
class GridLayout : public engine::Component {
 public:
  glm::vec2 cell{240.0f, 240.0f};
  int columns = 3;
  float maxScale = 1.25f;
  GameObject* cover = nullptr;

  // The rows' height when laid out `width` wide, not limited by the element's own height.
  float NaturalHeight(float width) const {
    const int count = transform()->childCount();
    const int rows = (count + columns - 1) / columns;
    const float scale = std::min(maxScale, width / std::max(columns * cell.x, 1.0f));
    return static_cast<float>(rows) * cell.y * scale;
  }

 protected:
  void LateUpdate() override {
    auto* t = static_cast<RectTransform*>(transform());
    const int count = t->childCount();
    const int rows = (count + columns - 1) / columns;
    const float height = static_cast<float>(rows) * cell.y;
    const glm::vec2 room = engine::ui::LaidOutSize(*t);
    const float width = static_cast<float>(columns) * cell.x;
    // Larger than the cells where the card has room (up to a quarter), so a tall card is filled.
    const float scale =
        std::min({maxScale, room.y / std::max(height, 1.0f), room.x / std::max(width, 1.0f)});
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

// A sheet's insets from the top and bottom of the safe area (under the top bar).
constexpr float kSheetTop = 300.0f, kSheetBottom = 20.0f;

// Shortens a sheet to what it shows, so nothing floats in a tall empty card: a square picture
// view (`cover`) while that view is up, else its grid of buttons at their natural size. The sheet
// keeps its top edge under the top bar and is never taller than the room below it.
class FitSheetToCover : public engine::Component {
 public:
  GameObject* cover = nullptr;
  float top = 0.0f, bottom = 0.0f;                  // the sheet's insets in the safe area
  float header = 0.0f, footer = 0.0f, side = 0.0f;  // the cover's band inside the sheet
  const GridLayout* grid = nullptr;
  float gridHeader = 0.0f, gridFooter = 0.0f;  // the grid's band inside the sheet

 protected:
  void LateUpdate() override {
    auto* r = static_cast<RectTransform*>(transform());
    auto* parent = static_cast<RectTransform*>(r->parent());
    if ((!cover && !grid) || !parent) return;
    const float room = engine::ui::LaidOutSize(*parent).y;
    const float full = room - (top + bottom);
    float height = full;
    if (cover && cover->activeSelf()) {
      const float picture = engine::ui::LaidOutSize(*r).x - 2.0f * side;
      height = std::min(full, header + picture + footer);
    } else if (grid && grid->transform()->childCount() > 0) {
      const float width =
          engine::ui::LaidOutSize(*static_cast<const RectTransform*>(grid->transform())).x;
      height = std::min(full, gridHeader + grid->NaturalHeight(width) + gridFooter);
    }
    r->sizeDelta.y = height - room;
    r->anchoredPosition.y = 0.5f * room - top - 0.5f * height;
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

// Lays the win card out for what the panel shows: the picture, its progress, the reward and the
// video offer on a final stage, then a last row for "No, thanks" or NEXT that the card's face
// grows to take when it comes; only the headline and NEXT on a stage before the last. The card
// stands at the bottom of the screen, its top edge fixed, the face growing downwards. The amount
// counts up as the card arrives. Real time throughout.
class WinCard : public engine::Component {
 public:
  // Row centres, down from the card's top edge.
  // Compact, so the painted object has the screen above the card to itself.
  static constexpr float kPictureSize = 260.0f;
  static constexpr float kPicture = 300.0f;
  static constexpr float kReward = 585.0f;
  static constexpr float kVideo = 715.0f;
  static constexpr float kLast = 845.0f;
  static constexpr float kFull = 940.0f;   // the card with its last row
  static constexpr float kBottom = 40.0f;  // above the safe area's bottom edge

  RectTransform* face = nullptr;
  RectTransform* next = nullptr;
  GameObject* indicator = nullptr;
  GameObject* video = nullptr;
  GameObject* noThanks = nullptr;
  Image* progress = nullptr;  // follows the picture's fill
  const Image* picture = nullptr;
  GameObject* rewardRow = nullptr;  // the coin and the amount
  Text* reward = nullptr;           // the panel's amount (kept clear)
  Text* counted = nullptr;          // what the player sees count up

 protected:
  void OnEnable() override {
    lastReward_.clear();
    faceHeight_ = -1.0f;
  }

  void LateUpdate() override {
    const float dt = engine::Time::unscaledDeltaTime();
    const bool final = indicator->activeSelf() || video->activeSelf();
    const bool videoUp = video->activeSelf();
    const bool lastRow = noThanks->activeSelf() || (next->gameObject()->activeSelf() && videoUp);
    // NEXT takes the video's row once the video has paid and gone, else the last row.
    const float nextY = !final ? 260.0f : videoUp ? kLast : kVideo;
    const float target = !final ? 395.0f : lastRow ? kFull : kFull - 135.0f;
    auto* card = static_cast<RectTransform*>(transform());
    card->sizeDelta.y = final ? kFull : 395.0f;
    if (face) {
      face->anchorMin = {0.0f, 1.0f};
      face->anchorMax = {1.0f, 1.0f};
      face->pivot = {0.5f, 1.0f};
      face->anchoredPosition = {0.0f, 0.0f};
      const float k = 1.0f - std::exp(-14.0f * dt);
      faceHeight_ = faceHeight_ < 0.0f ? target : faceHeight_ + (target - faceHeight_) * k;
      face->sizeDelta = {0.0f, faceHeight_};
    }
    next->anchoredPosition.y = -nextY;
    // The coin goes with the amount the panel hides on a stage that pays nothing.
    if (rewardRow && reward) rewardRow->SetActive(reward->gameObject()->activeSelf());
    if (progress && picture) progress->SetFillAmount(picture->fillAmount());
    // The amount counts up from 0 as the card pops in, and again whenever it changes.
    if (reward && counted) {
      if (reward->text != lastReward_) {
        lastReward_ = reward->text;
        count_ = 0.0f;
      }
      count_ += dt;
      const float u = std::clamp((count_ - 0.2f) / 0.6f, 0.0f, 1.0f);
      const float eased = 1.0f - (1.0f - u) * (1.0f - u);
      char* end = nullptr;
      const long amount = std::strtol(lastReward_.c_str(), &end, 10);
      counted->text = end && *end == '\0' && !lastReward_.empty()
                          ? std::to_string(std::lround(static_cast<double>(amount) * eased))
                          : lastReward_;
    }
  }

 private:
  std::string lastReward_;
  float faceHeight_ = -1.0f, count_ = 0.0f;
};

engine::Template* ShopButtonTemplate(engine::AssetStore& assets, const Sprites& s) {
  if (auto* existing = assets.Find<engine::Template>("HudShopButton")) return existing;
  auto t = std::make_unique<engine::Template>();
  t->name = "HudShopButton";
  t->ui = true;
  const Sprites sprites = s;
  t->build = [sprites](GameObject& root) {
    Rect(&root)->sizeDelta = {220.0f, 220.0f};
    AddPanelImage(&root, sprites, Color(0.9f, 0.92f, 0.97f, 1.0f), true, false);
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

// A full-height sheet (shop, gallery): under the top bar, so the coin balance and the level
// panel stay in view, down to the bottom of the safe area.
GameObject* Sheet(const char* name, GameObject* root, const std::string& headline,
                  const Sprites& s) {
  GameObject* sheet = Card(name, root, {0.0f, 0.0f}, {metrics::kSheetWidth, 1400.0f}, headline, "",
                           s, nullptr, nullptr, true, /*modal=*/true);
  RectTransform* r = Rect(sheet);
  r->anchorMin = {0.5f, 0.0f};
  r->anchorMax = {0.5f, 1.0f};
  r->sizeDelta = {metrics::kSheetWidth, -(kSheetTop + kSheetBottom)};
  r->anchoredPosition = {0.0f, 0.5f * (kSheetBottom - kSheetTop)};
  // The dim starts at the sheet's top edge: the top bar above it (the balance, the level) stays
  // bright.
  for (int i = 0; i < r->childCount(); ++i) {
    auto* child = static_cast<RectTransform*>(r->GetChild(i));
    if (child->name() != "Backdrop") continue;
    child->anchorMin = child->anchorMax = {0.5f, 1.0f};
    child->pivot = {0.5f, 1.0f};
    child->anchoredPosition = {0.0f, 0.0f};
    child->sizeDelta = {6000.0f, 6000.0f};
  }
  // The top bar stays bright but not pressable: a clear backdrop over it takes its presses.
  GameObject* catcher = Element("Backdrop", sheet, {0.5f, 1.0f}, {0.0f, 0.0f}, {6000.0f, 6000.0f});
  Rect(catcher)->pivot = {0.5f, 0.0f};
  AddImage(catcher, nullptr, Color(0.0f, 0.0f, 0.0f, 0.0f), true);
  return sheet;
}

// A stretch element inside a sheet: its whole width less `side`, from `top` below its top edge
// to `bottom` above its bottom edge.
GameObject* Band(const char* name, GameObject* parent, float side, float top, float bottom) {
  GameObject* go = Fill(name, parent);
  RectTransform* r = Rect(go);
  r->sizeDelta = {-2.0f * side, -(top + bottom)};
  r->anchoredPosition = {0.0f, 0.5f * (bottom - top)};
  return go;
}

// A round close or back button in a card's top-right corner.
Button* CornerButton(const char* name, GameObject* card, const Sprites& s, Color color,
                     const engine::Sprite* icon) {
  return MakeButton(name, card, {1.0f, 1.0f}, {-75.0f, -75.0f}, {100.0f, 100.0f}, s, color, "",
                    type::kButton, icon, s.round);
}

}  // namespace

void AddWinPanel(GameObject* root, UIManager* hud, const Sprites& s) {
  // The reward and its video multiple, the picture's progress and the way on, on a card at the
  // bottom of the screen: the painted object is shown above it, in its light (WinShowcase).
  // WinCard (above) lays the rows out for what the panel shows.
  Text* winHeadline = nullptr;
  GameObject* win = Card("WinPanel", root, {0.0f, 0.0f}, {metrics::kCardWidth, WinCard::kFull},
                         "WELL DONE!", "", s, &winHeadline, nullptr, true, /*modal=*/true);
  RectTransform* card = Rect(win);
  card->anchorMin = card->anchorMax = {0.5f, 0.0f};
  card->pivot = {0.5f, 0.0f};
  card->anchoredPosition = {0.0f, WinCard::kBottom};
  auto* winPanel = win->AddComponent<TintoryGame::UI::WinPanel>();
  auto* layout = win->AddComponent<WinCard>();
  for (int i = 0; i < card->childCount(); ++i) {
    auto* child = static_cast<RectTransform*>(card->GetChild(i));
    if (child->name() == "Face") layout->face = child;
    if (child->name() != "Backdrop") continue;
    // No dim: it would darken the painted object above the card. The clear backdrop still
    // takes every press that misses the card.
    if (auto* dim = child->GetComponent<Image>()) dim->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
  }
  GameObject* indicatorObject =
      Element("GalleryProgress", win, {0.5f, 1.0f}, {0.0f, -WinCard::kPicture},
              {WinCard::kPictureSize, WinCard::kPictureSize});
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
  // The picture's progress as a bar, its percentage beside it.
  GameObject* track =
      Element("ProgressTrack", indicatorObject, {0.5f, 0.0f}, {-60.0f, -55.0f}, {340.0f, 36.0f});
  AddImage(track, s.pill, Color(0.86f, 0.87f, 0.91f, 1.0f))->borderScale = 18.0f / 33.0f;
  GameObject* barFill = Element("ProgressBar", track, {0.5f, 0.5f}, {0.0f, 0.0f}, {330.0f, 26.0f});
  Image* bar = AddImage(barFill, s.pill, palette::kGold);
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillOrigin = Image::Left;
  bar->borderScale = 13.0f / 33.0f;
  layout->progress = bar;
  layout->picture = indicator->itemImage;
  GameObject* completion =
      Element("Completion", indicatorObject, {0.5f, 0.0f}, {185.0f, -55.0f}, {120.0f, 60.0f});
  indicator->completionText =
      Label(completion, "0%", type::kBody, palette::kInk, engine::ui::TextAnchor::MiddleLeft);
  winPanel->galleryProgressIndicator = indicator;
  indicatorObject->AddComponent<ArtDrawer>();
  // The reward: a coin and the amount, centred together; the amount counts up as the card
  // arrives (a look-alike label does the counting, the panel's own text keeps the amount).
  GameObject* reward =
      Element("LevelReward", win, {0.5f, 1.0f}, {75.0f, -WinCard::kReward}, {200.0f, 100.0f});
  CoinIcon(reward, {0.0f, 0.5f}, {-65.0f, 0.0f}, 90.0f, s);
  winPanel->levelRewardText = Label(reward, "30", type::kHeading * 1.2f, Color::Clear(),
                                    engine::ui::TextAnchor::MiddleLeft);
  layout->reward = winPanel->levelRewardText;
  layout->rewardRow = reward;
  layout->counted = Label(Fill("Counted", reward), "30", type::kHeading * 1.2f, palette::kInk,
                          engine::ui::TextAnchor::MiddleLeft);
  Button* multiply =
      MakeButton("WatchVideoButton", win, {0.5f, 1.0f}, {0.0f, -WinCard::kVideo},
                 {560.0f, metrics::kButtonHeight}, s, palette::kGreen, "", type::kButton);
  GameObject* play =
      Element("Icon", multiply->gameObject(), {0.0f, 0.5f}, {70.0f, 0.0f}, {70.0f, 70.0f});
  AddImage(play, s.play, Color::White());
  GameObject* amount =
      Element("Amount", multiply->gameObject(), {0.5f, 0.5f}, {70.0f, 0.0f}, {260.0f, 110.0f});
  winPanel->videoRewardText = Label(amount, "120", type::kHeading);
  GameObject* times =
      Element("Multiplier", multiply->gameObject(), {0.0f, 0.5f}, {175.0f, 0.0f}, {100.0f, 70.0f});
  AddImage(times, s.pill, Color(0.1f, 0.45f, 0.18f, 1.0f))->borderScale = 0.9f;
  winPanel->videoRewardMultiplierText = Label(times, "x4", type::kBody);
  multiply->onClick.Add([winPanel] { winPanel->OnVideoAdButtonClick(); });
  winPanel->watchVideoButton = multiply;
  layout->video = multiply->gameObject();
  // A quiet way out: ink on a pale face, below the offer. It comes after a delay; the card
  // grows a row to take it, so nothing stands empty while it waits.
  Button* noThanks =
      MakeButton("NoThanksButton", win, {0.5f, 1.0f}, {0.0f, -WinCard::kLast}, {340.0f, 90.0f}, s,
                 Color(0.9f, 0.91f, 0.94f, 1.0f), "", type::kBody);
  Label(noThanks->gameObject(), "No, thanks", type::kBody, palette::kInk);
  noThanks->onClick.Add([winPanel] { winPanel->OnNoThanksButtonClick(); });
  winPanel->noThanksButton = noThanks;
  layout->noThanks = noThanks->gameObject();
  AddPopIn(noThanks->gameObject(), "NoThanksIn");
  Button* next = MakeButton("NextButton", win, {0.5f, 1.0f}, {0.0f, -WinCard::kLast},
                            {metrics::kWideButton, metrics::kButtonHeight}, s, palette::kBlue,
                            "NEXT", type::kHeading);
  next->onClick.Add([winPanel] { winPanel->OnNextLevelButtonClick(); });
  winPanel->nextLevelButton = next;
  layout->next = Rect(next->gameObject());
  layout->indicator = indicatorObject;
  hud->winPanel = win;
  hud->winText = winHeadline;
}

void AddOfflineRewardPanel(GameObject* root, UIManager* hud, const Sprites& s) {
  GameObject* offline =
      Card("OfflineRewardPanel", root, {0.0f, 130.0f}, {metrics::kCardWidth, 640.0f},
           "WELCOME BACK!", "Your daily coins are waiting", s, nullptr, nullptr, true,
           /*modal=*/true);
  auto* offlinePanel = offline->AddComponent<TintoryGame::UI::OfflineRewardPanel>();
  GameObject* amount =
      Element("RewardText", offline, {0.5f, 0.5f}, {110.0f, 10.0f}, {300.0f, 120.0f});
  CoinIcon(offline, {0.5f, 0.5f}, {-100.0f, 10.0f}, 100.0f, s);
  offlinePanel->rewardText = Label(amount, "100", type::kHeading * 1.4f, palette::kInk,
                                   engine::ui::TextAnchor::MiddleLeft);
  // Each button says what it does: collect the coins, or watch a video for the multiple.
  const glm::vec2 size(370.0f, 150.0f);
  Button* collect = MakeButton("RewardButton", offline, {0.5f, 0.0f}, {-200.0f, 130.0f}, size, s,
                               palette::kBlue, "", type::kButton);
  GameObject* collectWord =
      Element("Word", collect->gameObject(), {0.5f, 1.0f}, {0.0f, -42.0f}, {340.0f, 60.0f});
  Label(collectWord, "COLLECT", type::kSmall);
  GameObject* collectAmount =
      Element("Amount", collect->gameObject(), {0.5f, 0.0f}, {0.0f, 48.0f}, {340.0f, 70.0f});
  offlinePanel->rewardButtonText = Label(collectAmount, "100", type::kButton);
  collect->onClick.Add([offlinePanel] { offlinePanel->OnRewardButtonClick(); });
  offlinePanel->rewardButton = collect;
  Button* video = MakeButton("WatchVideoButton", offline, {0.5f, 0.0f}, {200.0f, 130.0f}, size, s,
                             palette::kGreen, "", type::kButton);
  GameObject* play =
      Element("Icon", video->gameObject(), {0.0f, 0.5f}, {60.0f, 0.0f}, {64.0f, 64.0f});
  AddImage(play, s.play, Color::White());
  GameObject* videoWord =
      Element("Word", video->gameObject(), {0.5f, 1.0f}, {30.0f, -42.0f}, {280.0f, 60.0f});
  Label(videoWord, "WATCH FOR", type::kSmall);
  GameObject* videoAmount =
      Element("Amount", video->gameObject(), {0.5f, 0.0f}, {30.0f, 48.0f}, {280.0f, 70.0f});
  offlinePanel->videoRewardText = Label(videoAmount, "400", type::kButton);
  GameObject* multiplier =
      Element("Multiplier", video->gameObject(), {1.0f, 1.0f}, {-5.0f, 5.0f}, {90.0f, 60.0f});
  AddImage(multiplier, s.pill, palette::kGold)->borderScale = 0.9f;
  offlinePanel->videoRewardMultiplierText = Label(multiplier, "x4", type::kSmall, palette::kInk);
  video->onClick.Add([offlinePanel] { offlinePanel->OnVideoAdButtonClick(); });
  offlinePanel->watchVideoButton = video;
  hud->offlineRewardPanel = offlinePanel;
}

void AddShopPanel(engine::AssetStore& assets, GameObject* root, UIManager* hud, const Sprites& s) {
  GameObject* shop = Sheet("ShopPanel", root, "SHOP", s);
  auto* shopPanel = shop->AddComponent<TintoryGame::UI::ShopPanel>();
  shopPanel->buttonPrefab = ShopButtonTemplate(assets, s);
  GameObject* shopGrid = Band("Buttons", shop, 30.0f, 200.0f, 260.0f);
  auto* fit = shop->AddComponent<FitSheetToCover>();
  fit->grid = shopGrid->AddComponent<GridLayout>();
  fit->top = kSheetTop;
  fit->bottom = kSheetBottom;
  fit->gridHeader = 200.0f;
  fit->gridFooter = 260.0f;
  shop->AddComponent<ArtDrawer>();
  shopPanel->buttonsPanelTransform = shopGrid->transform();
  Button* purchase = MakeButton("PurchaseButton", shop, {0.5f, 0.0f}, {-215.0f, 130.0f},
                                {400.0f, 140.0f}, s, palette::kBlue, "SELECT", type::kBody);
  purchase->onClick.Add([shopPanel] { shopPanel->OnPurchaseButtonClick(); });
  shopPanel->purchaseButton = purchase;
  GameObject* priceCoin =
      Element("PriceCoin", purchase->gameObject(), {0.0f, 0.5f}, {50.0f, 0.0f}, {56.0f, 56.0f});
  shopPanel->purchaseCoinIcon = AddImage(priceCoin, s.round, palette::kGold);
  Button* shopVideo = MakeButton("WatchVideoButton", shop, {0.5f, 0.0f}, {215.0f, 130.0f},
                                 {400.0f, 140.0f}, s, palette::kGreen, "", type::kBody);
  GameObject* play =
      Element("Icon", shopVideo->gameObject(), {0.0f, 0.5f}, {65.0f, 0.0f}, {64.0f, 64.0f});
  AddImage(play, s.play, Color::White());
  // What the video pays: a coin and the amount.
  CoinIcon(shopVideo->gameObject(), {0.5f, 0.5f}, {-35.0f, 0.0f}, 64.0f, s);
  GameObject* reward =
      Element("Reward", shopVideo->gameObject(), {0.5f, 0.5f}, {95.0f, 0.0f}, {180.0f, 120.0f});
  shopPanel->videoRewardText =
      Label(reward, "+100", type::kButton, Color::White(), engine::ui::TextAnchor::MiddleLeft);
  shopVideo->onClick.Add([shopPanel] { shopPanel->OnWatchVideoButtonClick(); });
  shopPanel->watchVideoButton = shopVideo;
  Button* closeShop = CornerButton("CloseShopButton", shop, s, palette::kRed, s.close);
  closeShop->onClick.Add([hud] { hud->CloseShopPanel(); });
  hud->shopPanel = shopPanel;
}

void AddGalleryPanel(engine::AssetStore& assets, GameObject* root, UIManager* hud,
                     const Sprites& s) {
  GameObject* gallery = Sheet("GalleryPanel", root, "GALLERY", s);
  auto* galleryPanel = gallery->AddComponent<TintoryGame::UI::GalleryPanel>();
  galleryPanel->buttonPrefab = GalleryButtonTemplate(assets, s);
  GameObject* galleryGrid = Band("Buttons", gallery, 30.0f, 190.0f, 60.0f);
  auto* galleryLayout = galleryGrid->AddComponent<GridLayout>();
  galleryLayout->columns = 4;  // ten pictures in three rows
  galleryLayout->cell = {225.0f, 330.0f};
  gallery->AddComponent<ArtDrawer>();
  galleryPanel->buttonsPanelTransform = Rect(galleryGrid);
  // The picture view: its own image is the one the gallery puts the picture on; its back button
  // sits in the sheet's other top corner from the close button.
  GameObject* screen = Band("GalleryScreenPanel", gallery, 50.0f, 190.0f, 60.0f);
  Image* picture = AddImage(screen, nullptr, Color::White(), true);
  picture->preserveAspect = true;
  galleryLayout->cover = screen;
  auto* fit = gallery->AddComponent<FitSheetToCover>();
  fit->cover = screen;
  fit->top = kSheetTop;
  fit->bottom = kSheetBottom;
  fit->header = 190.0f;
  fit->footer = 60.0f;
  fit->side = 50.0f;
  galleryPanel->galleryScreenPanelTransform = Rect(screen);
  Button* closeScreen =
      MakeButton("CloseScreenButton", screen, {0.0f, 1.0f}, {25.0f, 115.0f}, {100.0f, 100.0f}, s,
                 palette::kBlue, "", type::kButton, s.back, s.round);
  closeScreen->onClick.Add([galleryPanel] { galleryPanel->CloseGalleryScreenPanel(); });
  Button* closeGallery = CornerButton("CloseGalleryButton", gallery, s, palette::kRed, s.close);
  closeGallery->onClick.Add([hud] { hud->CloseGalleryPanel(); });
  hud->galleryPanel = galleryPanel;
}

}  // namespace TintoryContent
