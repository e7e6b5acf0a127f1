// The HUD's larger panels: the win panel, the daily reward, the shop and the gallery, built with
// the shared look (HudWidgets.h). Part of the HUD's assembly (Hud.cpp).
#pragma once

#include "content/scene/HudWidgets.h"
#include "platform/Assets.h"
#include "platform/Object.h"

namespace TintoryGame::UI {
class UIManager;
}

namespace TintoryContent {

void AddWinPanel(engine::GameObject* root, TintoryGame::UI::UIManager* hud,
                 const HudLook::Sprites& s);
void AddOfflineRewardPanel(engine::GameObject* root, TintoryGame::UI::UIManager* hud,
                           const HudLook::Sprites& s);
void AddShopPanel(engine::AssetStore& assets, engine::GameObject* root,
                  TintoryGame::UI::UIManager* hud, const HudLook::Sprites& s);
void AddGalleryPanel(engine::AssetStore& assets, engine::GameObject* root,
                     TintoryGame::UI::UIManager* hud, const HudLook::Sprites& s);

}  // namespace TintoryContent
