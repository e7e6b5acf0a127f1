// The level checker passes the shipped content and names the file, record and field of each
// fault put into a copy of it.
#include "content/check/ContentChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentPaths.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using TintoryContent::CheckContentFolder;
using TintoryContent::ContentCheck;

// Runs the checker on the shipped content once and keeps that result as the baseline for the fault
// tests. Each fault takes its own copy of the catalogues, edits its JSON, and returns the start of
// the line it expects; the copy is then checked and only problem lines absent from the baseline
// are judged. The edit must be written to disk before the check, since the checker is given only a
// folder. Two plain tests cover the ends of the range: content that passes, and a folder that does
// not exist.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

// A copy of the shipped catalogues in a folder of its own, to break one thing in.
class BrokenCopy {
 public:
  // The tag keeps the faults' folders apart within a run. The seed can be the same in two runs, so
  // the name alone does not promise a new folder.
  explicit BrokenCopy(const std::string& tag)
      : dir_(fs::temp_directory_path() /
             ("tintory-check-" + tag + "-" +
              std::to_string(::testing::UnitTest::GetInstance()->random_seed()))) {
    // Leftovers of an aborted run must go first: the copy below has no overwrite option and would
    // throw on a file that already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(fs::path(TintoryContent::DefaultContentDir()) / "catalogues", dir_ / "catalogues",
             fs::copy_options::recursive);
  }
  ~BrokenCopy() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    fs::remove_all(dir_, ec);
  }
  json Read(const std::string& file) const {
    std::ifstream in(dir_ / "catalogues" / file);
    // A missing or malformed file makes the parse throw, which fails the running test instead of
    // handing back an empty value.
    return json::parse(in);
  }
  void Write(const std::string& file, const json& value) const {
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the checker opens it.
    std::ofstream(dir_ / "catalogues" / file) << value.dump(2);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// The first build type whose levels have a bonus level, and that level's index.
std::pair<int, int> FirstBonusLevel(const BrokenCopy& copy) {
  for (int k = 1; k <= 4; ++k) {
    const json levels = copy.Read("levels_" + std::to_string(k) + ".json")["levels"];
    for (size_t i = 0; i < levels.size(); ++i)
      if (levels[i].value("isBonusLevel", false)) return {k, static_cast<int>(i)};
  }
  // Build types count from 1 and levels from 0, so a build type of 0 means that none was found.
  return {0, -1};
}

const ContentCheck& Shipped() {
  // Checked on the first call and then shared, so the tests do not repeat the work for each fault.
  static const ContentCheck check = CheckContentFolder(TintoryContent::DefaultContentDir());
  return check;
}

TEST(ContentCheckerTest, TheShippedContentPassesAndEveryLevelHasARecipe) {
  const ContentCheck& check = Shipped();
  EXPECT_TRUE(check.problems.empty()) << Join(check.problems);
  EXPECT_FALSE(check.levels.empty());
  for (const std::string& line : check.levels) EXPECT_EQ(line.find("no recipe"), std::string::npos);
  EXPECT_NE(check.summary.find("0 problems"), std::string::npos) << check.summary;
}

struct Fault {
  const char* what;
  // Breaks the copy; returns the start of the line it must produce (file, record, field).
  std::function<std::string(const BrokenCopy&)> breakIt;
  const char* says;  // a phrase of that line, telling which check spoke
  // A second line the same fault may also give (same file, record and field), or null.
  const char* alsoSays = nullptr;
};

// GoogleTest prints a parameter through this operator, so a failure shows the fault's description
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const Fault& f) {
  return os << f.what;
}

enum class Pick { Single, SubLevel };

// Changes the first level of levels_1.json of the kind picked: a single normal level after the
// first (whose threshold is doubled), or a sub-level.
std::function<std::string(const BrokenCopy&)> Level1(Pick pick, std::function<void(json&)> change,
                                                     const std::string& field) {
  // Captures by value: the returned function runs later, inside the test, when the arguments of
  // this call are gone.
  return [=](const BrokenCopy& copy) {
    json file = copy.Read("levels_1.json");
    json& levels = file["levels"];
    // Index 0 is passed over for both kinds.
    for (size_t i = 1; i < levels.size(); ++i) {
      json& level = levels[i];
      const bool sub = level.value("isSubLevel", false);
      const bool single = !sub && !level.value("isBonusLevel", false);
      // A bonus level that is no sub-level fits neither kind and is skipped in both cases; a
      // sub-level fits SubLevel whether or not it is a bonus level.
      if (pick == Pick::SubLevel ? !sub : !single) continue;
      const std::string name = level.value("name", "");
      change(level);
      copy.Write("levels_1.json", file);
      // For index 3, name "Boat" and field "levelObj" this gives: levels_1.json: levels[3] "Boat":
      // field "levelObj": and the checker's line must begin with exactly that.
      return "levels_1.json: levels[" + std::to_string(i) + "] \"" + name + "\": field \"" + field +
             "\": ";
    }
    // A fatal assertion returns void and would not compile in a function that returns a string, so
    // the failure is only recorded here.
    ADD_FAILURE() << "levels_1.json has no level of that kind";
    return std::string();
  };
}

const json kBlue = {0.1, 0.3, 0.95}, kWhite = {1.0, 1.0, 1.0};

class ContentFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(ContentFaultTest, GivesExactlyOneNewLineNamingTheFault) {
  const Fault& fault = GetParam();
  // The description holds spaces; its hash gives digits only, fit for a folder name.
  BrokenCopy copy(std::to_string(std::hash<std::string>{}(fault.what)));
  const std::string expected = fault.breakIt(copy);
  const ContentCheck check = CheckContentFolder(copy.dir());
  std::vector<std::string> added;
  // Lines are compared whole, so a problem the shipped content already has is not blamed on the
  // fault.
  for (const std::string& line : check.problems)
    if (std::find(Shipped().problems.begin(), Shipped().problems.end(), line) ==
        Shipped().problems.end())
      added.push_back(line);
  // The second line is optional. With one new line this block is skipped, and with three or more
  // the count below fails. With two, the allowed one is checked and removed, leaving the main line
  // at index 0.
  if (fault.alsoSays && added.size() == 2) {
    const auto also = std::find_if(added.begin(), added.end(), [&](const std::string& line) {
      return line.find(fault.alsoSays) != std::string::npos;
    });
    ASSERT_NE(also, added.end()) << Join(added);
    // Searching backwards from position 0 can match only there, so this is a test for "starts
    // with".
    EXPECT_EQ(also->rfind(expected, 0), 0u) << *also;
    added.erase(also);
  }
  // Fatal, because the next lines read element 0.
  ASSERT_EQ(added.size(), 1u) << Join(added);
  EXPECT_EQ(added[0].rfind(expected, 0), 0u) << added[0] << "\nexpected " << expected;
  EXPECT_NE(added[0].find(fault.says), std::string::npos) << added[0];
}

// The list is built when the tests are registered, but each edit runs only in its own test, on
// that test's copy.
INSTANTIATE_TEST_SUITE_P(
    Faults, ContentFaultTest,
    ::testing::Values(
        Fault{"unknown template",
              Level1(
                  Pick::Single, [](json& l) { l["levelObj"] = "obj_nothing"; }, "levelObj"),
              "no template named"},
        Fault{"sub-level naming no main level",
              Level1(
                  Pick::SubLevel, [](json& l) { l["mainLevelName"] = "Nowhere"; }, "mainLevelName"),
              "no level in this file"},
        Fault{"bonus sub-level",
              Level1(
                  Pick::SubLevel, [](json& l) { l["isBonusLevel"] = true; }, "isSubLevel"),
              "bonus level cannot be a sub-level"},
        Fault{"four bonus objects",
              [](const BrokenCopy& copy) {
                const auto [k, index] = FirstBonusLevel(copy);
                EXPECT_GT(k, 0) << "no build type has a bonus level";
                const std::string file = "bonus_objects_" + std::to_string(k) + ".json";
                json bonus = copy.Read(file);
                // Keeps entries 0 to 3, which gives the count of 4 named in the expected phrase.
                bonus["bonusObjects"].erase(bonus["bonusObjects"].begin() + 4,
                                            bonus["bonusObjects"].end());
                copy.Write(file, bonus);
                return file + ": field \"bonusObjects\": ";
              },
              "holds 4 objects"},
        Fault{"no family with one sub-level",
              [](const BrokenCopy& copy) {
                // Every family with a single sub-level loses it to a level of its own.
                json file = copy.Read("levels_1.json");
                json& levels = file["levels"];
                for (json& main : levels) {
                  const std::string name = main.value("name", "");
                  // These pointers into the array stay valid because the loops change fields of
                  // levels but never add or remove a level.
                  std::vector<json*> subs;
                  for (json& l : levels)
                    if (l.value("isSubLevel", false) && l.value("mainLevelName", "") == name)
                      subs.push_back(&l);
                  // Families with no sub-level, or with two or more, stay as they are.
                  if (subs.size() != 1) continue;
                  (*subs[0])["isSubLevel"] = false;
                  subs[0]->erase("mainLevelName");
                }
                copy.Write("levels_1.json", file);
                // The fault belongs to the list as a whole, so the expected line names no record.
                return std::string("levels_1.json: field \"levels\": ");
              },
              "exactly one sub-level"},
        Fault{"colour out of range",
              Level1(
                  Pick::Single,
                  [](json& l) {
                    l["targetColor"] = {1.2, 0.0, 0.0};
                  },
                  "targetColor"),
              "outside 0..1"},
        Fault{"equal pipe colours",
              Level1(
                  Pick::Single,
                  [](json& l) {
                    l["leftFlowColor"] = l["rightFlowColor"] = kBlue;
                    l["targetColor"] = kBlue;  // still mixable: one pipe does it
                  },
                  "rightFlowColor"),
              "the pipes must differ"},
        Fault{"target too close to white",
              // On the line from a blue pipe to a white one, 0.02 from white.
              Level1(
                  Pick::Single,
                  [](json& l) {
                    l["leftFlowColor"] = kBlue;
                    l["rightFlowColor"] = kWhite;
                    // About 0.022 of the way from white to blue: red 1 - 0.022 * 0.9 = 0.98, green
                    // 1 - 0.022 * 0.7 = 0.9846, blue 1 - 0.022 * 0.05 = 0.9989. Being on the line,
                    // it can be mixed, so only its closeness to white is at fault.
                    l["targetColor"] = {0.98, 0.9846, 0.9989};
                  },
                  "targetColor"),
              "from white"},
        Fault{"unreachable target",
              Level1(
                  Pick::Single,
                  [](json& l) {
                    l["leftFlowColor"] = kBlue;
                    l["rightFlowColor"] = kWhite;
                    // Red 0.1 is reached only with the blue pipe alone, and that gives green 0.3,
                    // not 0.9.
                    l["targetColor"] = {0.1, 0.9, 0.1};
                  },
                  "targetColor"),
              "cannot be mixed"},
        Fault{"gallery picture only sub-levels fill",
              [](const BrokenCopy& copy) {
                json levels = copy.Read("levels_1.json");
                const json gallery = copy.Read("gallery_1.json")["galleryItems"];
                int sub = -1;
                for (size_t i = 0; i < levels["levels"].size(); ++i) {
                  json& l = levels["levels"][i];
                  // Picture 1 is first taken from each level that fills it, so that the sub-level
                  // chosen below is the only one left.
                  if (l.value("galleryItemIndex", -1) == 1) l["galleryItemIndex"] = -1;
                  if (l.value("isSubLevel", false) && sub < 0) sub = static_cast<int>(i);
                }
                EXPECT_GE(sub, 0) << "levels_1.json has no sub-level";
                // Set after the loop, which would otherwise clear it again.
                levels["levels"][static_cast<size_t>(sub)]["galleryItemIndex"] = 1;
                copy.Write("levels_1.json", levels);
                return "gallery_1.json: galleryItems[1] \"" + gallery[1].value("name", "") + "\": ";
              },
              "only sub-levels"},
        Fault{"mask of another size than the object's texture",
              // A sprite's small placeholder image as a mask (when blank, it also has nothing
              // to paint).
              Level1(
                  Pick::Single, [](json& l) { l["paintTextureMask"] = "preview_apple_image"; },
                  "paintTextureMask"),
              "main texture", "no paintable texel"},
        Fault{"threshold of 0",
              Level1(
                  Pick::Single,
                  [](json& l) {
                    l.erase("paintTextureMask");
                    // A share of 0 is already met with nothing painted.
                    l["paintCompleteThreshold"] = 0.0;
                  },
                  "paintCompleteThreshold"),
              "before the first stroke"}));

TEST(ContentCheckerTest, AMissingFolderIsRefusedWithACode) {
  // Separate streams show that the refusal goes to the error stream and that no part of a report
  // is printed.
  std::ostringstream out, err;
  EXPECT_EQ(TintoryContent::RunContentCheck("/nonexistent/tintory-content", out, err), 2);
  EXPECT_NE(err.str().find("/nonexistent/tintory-content"), std::string::npos);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
