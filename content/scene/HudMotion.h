// The HUD's motion payoffs: a pop-in for panels (a real-time intro clip with an overshoot, so it
// plays while the game clock is stopped), the colour-match beat on the level panel's place, and
// the coin counter's pulse when coins land in it, and the hints' gentle pulse.
#pragma once

#include <memory>

#include "content/scene/HudWidgets.h"
#include "platform/Object.h"

namespace engine {
struct AnimationClip;
}
namespace TintoryGame::UI {
class UIManager;
}
namespace TintoryGame::Managers {
class LevelManager;
}

namespace TintoryContent {

// Scale from small through a slight overshoot to rest (an ease-out-back), `seconds` long.
std::shared_ptr<engine::AnimationClip> PopInClip(const char* name, float seconds = 0.45f);

// Gives `panel` the pop-in each time it is shown (an animation with the clip as its default and
// the real-time intro player).
void AddPopIn(engine::GameObject* panel, const char* clipName);

// The match beat: when the colours match, a copy of the colour bar stays where the level panel
// was, the current-colour marker slides into the target ring, the ring pulses with a tick, then
// the bar rises away. Real time, so a stopped clock does not hold it.
void AddMatchBeat(engine::GameObject* root, TintoryGame::UI::UIManager* hud,
                  TintoryGame::Managers::LevelManager& lm, const HudLook::Sprites& s);

// `twin` is a look-alike of `source` that takes no presses: whenever `source` is hidden, the twin
// stands in for it and shrinks away, so a button leaves with motion instead of vanishing.
// `watcher` is an object that stays active (the HUD's root).
void AddLeavingTwin(engine::GameObject* watcher, engine::GameObject* source,
                    engine::GameObject* twin);

// The coin counter swells briefly whenever its number changes or a flying coin lands in it.
void AddCounterPulse(engine::GameObject* moneyPanel, TintoryGame::UI::UIManager* hud);

// A hint breathes gently while it is shown (real time).
void AddHintPulse(engine::GameObject* hint);

// Whenever `tutorial` is shown, `repeat` (a hint that says the same) is hidden, so the player
// reads one hint at a time. `watcher` stays active (the HUD's root).
void AddOneHintAtATime(engine::GameObject* watcher, engine::GameObject* tutorial,
                       engine::GameObject* repeat);

}  // namespace TintoryContent
