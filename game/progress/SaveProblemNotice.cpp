/*
 * Polls PlayerData::SaveProblem on each Update and shows or hides the panel to match it.
 */
#include "game/progress/SaveProblemNotice.h"

#include "game/progress/PlayerData.h"

namespace TintoryGame::UI {

using Managers::PlayerData;

void SaveProblemNotice::Awake() {
  Show();
}

void SaveProblemNotice::Update() {
  Show();
}

void SaveProblemNotice::Show() {
  const std::string& problem = PlayerData::SaveProblem();
  // Equal values mean the panel is in the wrong state, so SetActive runs only on a change.
  if (panel && panel->activeSelf() == problem.empty()) panel->SetActive(!problem.empty());
  if (text && problem != shown_) text->text = problem.empty() ? "" : kLead + problem;
  shown_ = problem;
}

}  // namespace TintoryGame::UI
