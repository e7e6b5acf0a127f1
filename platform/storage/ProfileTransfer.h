// ProfileTransfer: the player's profile moved out of the game and back in as a file the player
// keeps, where the host can hand files to the player (a browser: a download and a file picker).
// A desktop player has `tintory save export|import`; its host installs none, and the game then
// offers no such buttons.
#pragma once

#include <optional>
#include <string>

namespace engine {

class ProfileTransfer {
 public:
  struct PickedFile {
    std::string name;  // as the player's system calls it, for messages
    std::string text;  // at most the limit given to Pick, plus one byte when there was more
  };
  virtual ~ProfileTransfer() = default;

  // Hands `text` to the player as a file called `fileName` (saved where downloads go).
  virtual void Offer(const std::string& fileName, const std::string& text) = 0;
  // Asks the player to pick a file. It arrives later (after the player chose, on some later
  // frame) through TakePicked, or never if the player cancels.
  virtual void Pick(size_t maxBytes) = 0;
  // The file picked since the last call, once.
  virtual std::optional<PickedFile> TakePicked() = 0;

  static void Use(ProfileTransfer* transfer);  // not owned; nullptr: none
  static ProfileTransfer* Host();              // nullptr where the host offers none
};

}  // namespace engine
