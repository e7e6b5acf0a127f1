/*
 * Runs the catalogue loader against a content folder on disk, in a temp directory made anew for
 * every test. The fixture writes a complete valid set and registers the templates, texture and
 * sprite that it names; a test then rewrites or removes files and loads the whole folder again.
 * Good input is compared field by field, with asset links checked as pointers into the fixture's
 * store. Bad input comes mostly from a table in which a row holds a file, its spoiled text and the
 * error expected, so one test body covers all the rows.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "game/core/CatalogueLoader.h"

namespace {

namespace fs = std::filesystem;
using TintoryGame::CatalogueError;
using TintoryGame::Catalogues;
using TintoryGame::LoadCatalogues;

// A content folder in a fresh temp dir, filled with a small valid set of catalogues that each
// case then spoils in one file.
class CatalogueFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so `pattern` holds the real path afterwards. A
    // failure here ends SetUp, and the test body is then not run.
    std::string pattern = (fs::temp_directory_path() / "tintory-catalogues-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "catalogues");

    AddTemplate("obj");
    AddTemplate("vessel");
    AddTemplate("duck");
    auto texture = std::make_unique<engine::Texture>();
    texture->name = "mask";
    // The store owns the texture after the move; the pointer it returns is kept for the sprite
    // below and for identity checks in the tests.
    mask_ = assets_.Add(std::move(texture));
    auto sprite = std::make_unique<engine::Sprite>();
    sprite->name = "icon";
    sprite->texture = mask_;
    icon_ = assets_.Add(std::move(sprite));

    Write("vessels.json", R"({"vessels": [
      {"name": "Basic", "cost": 0, "gamePrefab": "vessel"},
      {"name": "Fancy", "picture": "icon", "cost": 120, "gamePrefab": "vessel"}]})");
    // The main level is named after its build type, A1 to A4, so a test can tell which file filled
    // a slot and can name a level that exists only in another file. Each file also has a bonus
    // level, which needs no levelObj but does call for the five bonus objects below.
    for (int k = 1; k <= 4; ++k) {
      const std::string main = "A" + std::to_string(k);
      Write("levels_" + std::to_string(k) + ".json", R"({"levels": [
        {"name": ")" + main + R"(", "levelObj": "obj"},
        {"name": "Sub", "levelObj": "obj", "isSubLevel": true, "mainLevelName": ")" +
                                                         main + R"("},
        {"name": "Bonus", "isBonusLevel": true}]})");
      std::string bonus = R"({"bonusObjects": [)";
      for (int i = 0; i < 5; ++i) {
        bonus += std::string(i ? ", " : "") + R"({"name": "Duck", "gameObjectPrefab": "duck"})";
      }
      Write("bonus_objects_" + std::to_string(k) + ".json", bonus + "]}");
      Write("gallery_" + std::to_string(k) + ".json",
            R"({"galleryItems": [{"name": "Farm", "galleryButtonIcon": "icon"}]})");
    }
  }

  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing, so it cannot fail a test that
    // has already passed.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void AddTemplate(const std::string& name) {
    auto objectTemplate = std::make_unique<engine::Template>();
    objectTemplate->name = name;
    assets_.Add(std::move(objectTemplate));
  }

  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is written out before a following Load.
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(root_ / "catalogues" / file) << text;
  }

  // Takes the folder above `catalogues`, since the loader adds that part itself. The result points
  // to assets in `assets_`, so it is good only while the fixture lives.
  Catalogues Load() const { return LoadCatalogues(root_, assets_); }

  fs::path root_;
  engine::AssetStore assets_;
  const engine::Texture* mask_ = nullptr;
  const engine::Sprite* icon_ = nullptr;
};

TEST_F(CatalogueFolder, LoadsEveryFileWithItsValuesAndDefaults) {
  Write("levels_1.json", R"({"levels": [
    {"name": "Sunset", "picture": "icon", "reward": 45, "levelObj": "obj", "isRotating": true,
     "galleryItemIndex": 0, "paintCompleteThreshold": 0.75, "targetColor": "#FF800080",
     "paintTextureMask": "mask", "leftFlowColor": [1, 0.5, 0], "rightFlowColor": [0, 0, 1, 0.25],
     "addAutoFlow": true, "autoFlowColor": "#00ff00"},
    {"name": "Plain", "levelObj": "obj", "picture": null}]})");
  const Catalogues catalogues = Load();

  ASSERT_EQ(catalogues.vesselsData.vessels.Count(), 2);
  const VesselData& fancy = *catalogues.vesselsData.vessels[1];
  EXPECT_EQ(fancy.name, "Fancy");
  EXPECT_EQ(fancy.cost, 120);
  EXPECT_EQ(fancy.picture, icon_);
  EXPECT_EQ(fancy.gamePrefab, assets_.Find<engine::Template>("vessel"));
  EXPECT_EQ(catalogues.vesselsData.vessels[0]->picture, nullptr);

  const LevelsList& levels = catalogues.levelsDataVariants[0].levels;
  ASSERT_EQ(levels.Count(), 2);
  const LevelData& sunset = *levels[0];
  EXPECT_EQ(sunset.reward, 45);
  EXPECT_TRUE(sunset.isRotating);
  EXPECT_FALSE(sunset.isTransparent);
  EXPECT_EQ(sunset.galleryItemIndex, 0);
  EXPECT_EQ(sunset.paintCompleteThreshold, 0.75f);
  // Eight hex digits are read as red, green, blue, alpha: FF, 80, 00, 80 gives 1, 128/255, 0,
  // 128/255.
  EXPECT_EQ(sunset.targetColor, engine::Color(1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f));
  EXPECT_EQ(sunset.paintTextureMask, mask_);
  // Three components leave alpha at 1, and so do six hex digits, as in autoFlowColor below.
  EXPECT_EQ(sunset.leftFlowColor, engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
  EXPECT_EQ(sunset.rightFlowColor, engine::Color(0.0f, 0.0f, 1.0f, 0.25f));
  EXPECT_TRUE(sunset.addAutoFlow);
  EXPECT_EQ(sunset.autoFlowColor, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));

  // Absent keys keep the record defaults.
  const LevelData& plain = *levels[1];
  EXPECT_EQ(plain.reward, 30);
  // This key is present but null, which gives the same result as leaving it out.
  EXPECT_EQ(plain.picture, nullptr);
  EXPECT_EQ(plain.galleryItemIndex, -1);
  EXPECT_EQ(plain.paintCompleteThreshold, 1.0f);
  EXPECT_EQ(plain.targetColor, engine::Color::White());
  EXPECT_EQ(plain.startFlowColor, engine::Color::White());

  // Each build type gets its own files, in slot k - 1; family links are left to the game.
  for (int k = 2; k <= 4; ++k) {
    // Build type 2 lies in slot 1 and its first level is named A2. Slot 0 is left out of the loop,
    // as its file was replaced above.
    const LevelsList& variant = catalogues.levelsDataVariants[static_cast<size_t>(k - 1)].levels;
    ASSERT_EQ(variant.Count(), 3);
    EXPECT_EQ(variant[0]->name, "A" + std::to_string(k));
    EXPECT_TRUE(variant[1]->isSubLevel);
    EXPECT_EQ(variant[1]->mainLevel, nullptr);
    EXPECT_EQ(variant[0]->subLevels.Count(), 0);
    EXPECT_TRUE(variant[2]->isBonusLevel);
  }
  for (size_t slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(catalogues.bonusObjectsVariants[slot].bonusObjects.Count(), 5);
    ASSERT_EQ(catalogues.galleryItemsVariants[slot].galleryItems.Count(), 1);
    const GalleryItemData& farm = *catalogues.galleryItemsVariants[slot].galleryItems[0];
    EXPECT_EQ(farm.galleryButtonIcon, icon_);
    EXPECT_EQ(farm.picture, nullptr);
  }
  const BonusObjectData& duck = *catalogues.bonusObjectsVariants[0].bonusObjects[0];
  EXPECT_EQ(duck.reward, 30);
  EXPECT_EQ(duck.paintThreshold, 0.5f);
  EXPECT_EQ(duck.gameObjectPrefab, assets_.Find<engine::Template>("duck"));
}

// One row of the fault table. The record index, record name and field have to match the error
// exactly, while `detail` only has to occur somewhere in the message.
struct BrokenFile {
  const char* what;
  std::string file;
  std::optional<std::string> text;  // nullopt: the file is removed
  int recordIndex;                  // -1: the fault is not inside one record
  // Empty when the fault is not in a record or when the error gives no name for it, as for a
  // repeated key: that row expects index 1 but no name, although the record is called B.
  std::string recordName;
  // Can also be a key at the top of the file, such as `levels`; empty when the error names no key.
  std::string field;
  std::string detail;  // part of the message that says what is wrong
};

// googletest finds this by its name and argument type and prints a failing parameter with it;
// without it the struct would be shown as raw bytes.
void PrintTo(const BrokenFile& broken, std::ostream* out) {
  *out << broken.what;
}

// Levels file with a valid first record "A" and the given second record "B".
std::string LevelsWithB(const std::string& fields) {
  // `fields` is one or more JSON members without a trailing comma, and they land in the record at
  // index 1. For example, `"reward": -5` yields a record B with levelObj and a reward of -5. Rows
  // that need another levelObj, or none, write the file out in full, since a second levelObj here
  // would be a repeated key.
  return R"({"levels": [{"name": "A", "levelObj": "obj"}, {"name": "B", "levelObj": "obj", )" +
         fields + "}]}";
}

// Holds five records, so the file meets the count that a bonus level asks for and the fault in B
// is the one reported.
std::string BonusWithB(const std::string& fields) {
  return R"({"bonusObjects": [{"name": "A", "gameObjectPrefab": "duck"},
    {"name": "B", "gameObjectPrefab": "duck", )" +
         fields + R"(}, {"gameObjectPrefab": "duck"}, {"gameObjectPrefab": "duck"},
    {"gameObjectPrefab": "duck"}]})";
}

// Gets the fixture's SetUp for each row, so a row spoils a complete valid folder and no fault
// carries over to the next.
class BrokenCatalogue : public CatalogueFolder, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenCatalogue, RaisesOneErrorNamingFileRecordAndField) {
  const BrokenFile& broken = GetParam();
  if (broken.text) {
    Write(broken.file, *broken.text);
  } else {
    fs::remove(root_ / "catalogues" / broken.file);
  }
  // Only CatalogueError is caught. Another exception type escapes and fails the test, which is
  // what gives the number overflow row its point: the JSON reader's own exception has to be turned
  // into this one.
  try {
    Load();
    FAIL() << "loaded a folder with " << broken.what;
  } catch (const CatalogueError& error) {
    const std::string message = error.what();
    SCOPED_TRACE(message);
    EXPECT_EQ(fs::path(error.File()).filename(), broken.file);
    EXPECT_NE(message.find(broken.file + ": "), std::string::npos);
    EXPECT_EQ(error.RecordIndex(), broken.recordIndex);
    EXPECT_EQ(error.RecordName(), broken.recordName);
    EXPECT_EQ(error.Field(), broken.field);
    if (broken.recordIndex >= 0) {
      EXPECT_NE(message.find("[" + std::to_string(broken.recordIndex) + "]"), std::string::npos);
    }
    if (!broken.recordName.empty()) {
      EXPECT_NE(message.find("\"" + broken.recordName + "\""), std::string::npos);
    }
    if (!broken.field.empty()) {
      EXPECT_NE(message.find("field \"" + broken.field + "\""), std::string::npos);
    }
    EXPECT_NE(message.find(broken.detail), std::string::npos);
  }
}

const BrokenFile kBrokenFiles[] = {
    // Whole-file faults.
    {"a missing file", "gallery_3.json", std::nullopt, -1, "", "", "file not found"},
    {"invalid JSON", "levels_2.json", "{\n  \"levels\": [\n    {\"name\": \"A\",}\n  ]\n}", -1, "",
     "", "line 3, column"},
    // The JSON reader reports this one as out_of_range, not as a parse error.
    {"a number beyond a double", "levels_2.json", LevelsWithB(R"("reward": 1e400)"), -1, "", "",
     "invalid JSON: number overflow"},
    {"an array at the top", "levels_2.json", "[]", -1, "", "", "at the top level"},
    {"no record list", "levels_2.json", "{}", -1, "", "levels", "missing"},
    {"a misnamed record list", "levels_2.json", R"({"level": []})", -1, "", "level",
     "unknown top-level key"},
    {"a record list that is no array", "levels_2.json", R"({"levels": {}})", -1, "", "levels",
     "expected an array"},
    {"a record that is no object", "levels_2.json",
     R"({"levels": [{"name": "A", "levelObj": "obj"}, 5]})", 1, "", "", "expected an object"},
    {"no levels", "levels_2.json", R"({"levels": []})", -1, "", "levels", "empty"},
    {"no vessels", "vessels.json", R"({"vessels": []})", -1, "", "vessels", "empty"},
    // Field faults.
    {"an unknown field", "levels_2.json", LevelsWithB(R"("rewrd": 5)"), 1, "B", "rewrd",
     "unknown field"},
    {"a derived field", "levels_2.json", LevelsWithB(R"("subLevels": [])"), 1, "B", "subLevels",
     "cannot be set"},
    {"a derived gallery field", "gallery_4.json",
     R"({"galleryItems": [{"name": "Farm", "levelsInGalleryItem": 3}]})", 0, "Farm",
     "levelsInGalleryItem", "cannot be set"},
    {"a repeated key", "levels_2.json", LevelsWithB(R"("reward": 5, "reward": 6)"), 1, "", "reward",
     "twice"},
    {"a name that is no string", "levels_2.json", R"({"levels": [{"name": 7, "levelObj": "obj"}]})",
     0, "", "name", "expected a string"},
    {"a reward as text", "levels_2.json", LevelsWithB(R"("reward": "30")"), 1, "B", "reward",
     "expected a whole number, got the string \"30\""},
    {"a fractional reward", "levels_2.json", LevelsWithB(R"("reward": 2.5)"), 1, "B", "reward",
     "expected a whole number"},
    {"a number for a flag", "levels_2.json", LevelsWithB(R"("isRotating": 1)"), 1, "B",
     "isRotating", "expected true or false"},
    {"a negative reward", "levels_2.json", LevelsWithB(R"("reward": -5)"), 1, "B", "reward",
     "must not be negative"},
    {"a reward beyond int", "levels_2.json", LevelsWithB(R"("reward": 3000000000)"), 1, "B",
     "reward", "too large"},
    {"a negative cost", "vessels.json",
     R"({"vessels": [{"name": "Basic", "cost": -1, "gamePrefab": "vessel"}]})", 0, "Basic", "cost",
     "must not be negative"},
    {"a negative bonus reward", "bonus_objects_1.json", BonusWithB(R"("reward": -10)"), 1, "B",
     "reward", "must not be negative"},
    {"a threshold above 1", "levels_2.json", LevelsWithB(R"("paintCompleteThreshold": 1.5)"), 1,
     "B", "paintCompleteThreshold", "outside 0..1"},
    {"a threshold below 0", "levels_2.json", LevelsWithB(R"("paintCompleteThreshold": -0.1)"), 1,
     "B", "paintCompleteThreshold", "outside 0..1"},
    {"a bonus threshold above 1", "bonus_objects_3.json", BonusWithB(R"("paintThreshold": 1.2)"), 1,
     "B", "paintThreshold", "outside 0..1"},
    // Colours.
    {"a colour of two components", "levels_2.json", LevelsWithB(R"("targetColor": [1, 0])"), 1, "B",
     "targetColor", "3 or 4 components"},
    {"a colour of five components", "levels_2.json",
     LevelsWithB(R"("targetColor": [1, 0, 0, 1, 1])"), 1, "B", "targetColor", "3 or 4 components"},
    {"a colour with text", "levels_2.json", LevelsWithB(R"("leftFlowColor": [1, "x", 0])"), 1, "B",
     "leftFlowColor", "component 1 (g) is not a number"},
    {"a colour above 1", "levels_2.json", LevelsWithB(R"("rightFlowColor": [0, 0, 1.2])"), 1, "B",
     "rightFlowColor", "component 2 (b) is 1.2, outside 0..1"},
    {"a negative alpha", "levels_2.json", LevelsWithB(R"("autoFlowColor": [0, 0, 0, -1])"), 1, "B",
     "autoFlowColor", "component 3 (a)"},
    {"a bad hex digit", "levels_2.json", LevelsWithB(R"("targetColor": "#12G456")"), 1, "B",
     "targetColor", "'G' is not a hex digit"},
    {"a short hex colour", "levels_2.json", LevelsWithB(R"("targetColor": "#1234")"), 1, "B",
     "targetColor", "6 or 8 hex digits"},
    {"a hex colour without #", "levels_2.json", LevelsWithB(R"("targetColor": "FF0000")"), 1, "B",
     "targetColor", "bad hex colour"},
    {"a colour of the wrong type", "levels_2.json", LevelsWithB(R"("startFlowColor": true)"), 1,
     "B", "startFlowColor", "expected a colour"},
    // Assets.
    {"an unknown template", "levels_2.json",
     R"({"levels": [{"name": "A", "levelObj": "obj"}, {"name": "B", "levelObj": "ghost"}]})", 1,
     "B", "levelObj", "no template named \"ghost\""},
    {"an asset of the wrong kind", "levels_2.json", LevelsWithB(R"("picture": "obj")"), 1, "B",
     "picture", "there is a template of that name"},
    {"an empty asset name", "levels_2.json", LevelsWithB(R"("paintTextureMask": "")"), 1, "B",
     "paintTextureMask", "empty texture name"},
    {"an unknown gallery sprite", "gallery_4.json",
     R"({"galleryItems": [{"name": "Farm", "indicatorIcon": "nope"}]})", 0, "Farm", "indicatorIcon",
     "no sprite named \"nope\""},
    {"a level without its object", "levels_2.json",
     R"({"levels": [{"name": "A", "levelObj": "obj"}, {"name": "B"}]})", 1, "B", "levelObj",
     "missing"},
    {"a vessel without its template", "vessels.json", R"({"vessels": [{"name": "Basic"}]})", 0,
     "Basic", "gamePrefab", "missing"},
    // Families.
    {"a main level from another file", "levels_2.json",
     LevelsWithB(R"("isSubLevel": true, "mainLevelName": "A1")"), 1, "B", "mainLevelName",
     "no level in this file is named \"A1\""},
    {"a sub-level naming itself", "levels_2.json",
     LevelsWithB(R"("isSubLevel": true, "mainLevelName": "B")"), 1, "B", "mainLevelName",
     "names the level itself"},
    {"a sub-level of a sub-level", "levels_2.json", R"({"levels": [
       {"name": "A", "levelObj": "obj"},
       {"name": "B", "levelObj": "obj", "isSubLevel": true, "mainLevelName": "A"},
       {"name": "C", "levelObj": "obj", "isSubLevel": true, "mainLevelName": "B"}]})",
     2, "C", "mainLevelName", "is itself a sub-level"},
    {"a sub-level without a main level", "levels_2.json", LevelsWithB(R"("isSubLevel": true)"), 1,
     "B", "mainLevelName", "must name its main level"},
    {"a bonus sub-level", "levels_2.json",
     LevelsWithB(R"("isBonusLevel": true, "isSubLevel": true, "mainLevelName": "A")"), 1, "B",
     "isSubLevel", "cannot be a sub-level"},
    // Across files: levels_3.json has a bonus level.
    {"too few bonus objects", "bonus_objects_3.json",
     R"({"bonusObjects": [{"gameObjectPrefab": "duck"}, {"gameObjectPrefab": "duck"},
       {"gameObjectPrefab": "duck"}, {"gameObjectPrefab": "duck"}]})",
     -1, "", "bonusObjects", "needs 5"},
};

// googletest accepts only letters, digits and underscores in these names and wants them unique.
// Dropping the rest turns "a colour above 1" into acolourabove1, so two descriptions that differ
// just in spaces or signs would clash.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenCatalogue, ::testing::ValuesIn(kBrokenFiles),
                         [](const ::testing::TestParamInfo<BrokenFile>& paramInfo) {
                           std::string name;
                           for (const char c : std::string(paramInfo.param.what)) {
                             // The cast matters because isalnum is undefined for most negative
                             // values, which a plain char can hold.
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// In the second case the folder exists, but the loader looks for `catalogues` inside it and finds
// none. Either way the error must not name vessels.json, which would send the reader after a
// single file.
TEST_F(CatalogueFolder, AMissingFolderIsNamedInsteadOfItsFirstFile) {
  const struct {
    fs::path contentDir;
    const char* detail;
  } cases[] = {{root_ / "nowhere", "the content folder does not exist"},
               {root_ / "catalogues", "no such folder"}};  // one level too deep
  for (const auto& c : cases) {
    try {
      TintoryGame::LoadCatalogues(c.contentDir, assets_);
      // ADD_FAILURE records the failure and goes on, so the second case still runs; FAIL would
      // leave the test.
      ADD_FAILURE() << "loaded " << c.contentDir;
    } catch (const CatalogueError& error) {
      EXPECT_NE(std::string(error.what()).find(c.detail), std::string::npos) << error.what();
      EXPECT_EQ(error.File().find("vessels.json"), std::string::npos) << error.what();
    }
  }
}

// Both files are replaced, because the levels that SetUp writes include a bonus level and an empty
// list would then be refused. Unlike levels and vessels, bonus objects may be an empty list. Build
// type 3 is read from slot 2.
TEST_F(CatalogueFolder, TooFewBonusObjectsAreFineWithoutABonusLevel) {
  Write("levels_3.json", R"({"levels": [{"name": "A", "levelObj": "obj"}]})");
  Write("bonus_objects_3.json", R"({"bonusObjects": []})");
  EXPECT_EQ(Load().bonusObjectsVariants[2].bonusObjects.Count(), 0);
}

}  // namespace
