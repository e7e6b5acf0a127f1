// The level checker: reads a content folder the way the game does and reports what would break
// a player's game (dangling references, families the HUD cannot show, colours nobody can mix,
// masks that measure the wrong texture, pictures that never fill), and proves every level's
// target reachable with the scene's own mixing numbers.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace TintoryContent {

struct ContentCheck {
  // One line per problem, naming the file, the record and the field as catalogue errors do:
  // `levels_3.json: levels[3] "Boat Sail": field "targetColor": ...`.
  std::vector<std::string> problems;
  // One line per level of every build type: its best recipe and margin, or why it has none.
  std::vector<std::string> levels;
  std::string summary;
};

// Checks the content folder `dir` (the one holding catalogues/). Never throws for bad content.
ContentCheck CheckContentFolder(const std::filesystem::path& dir);

// Prints the problems, then the level lines, then the summary; returns the number of problems.
int CheckContent(const std::filesystem::path& dir, std::ostream& out);

// `tintory content check [DIR]`: 0 without problems, 1 with, 2 when DIR is not a folder.
int RunContentCheck(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace TintoryContent
