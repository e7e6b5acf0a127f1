/*
 * Turns the JSON catalogue files for vessels, levels, gallery items and bonus objects into typed
 * records, and throws a CatalogueError at the first fault, so a caller gets a whole catalogue or
 * none. LoadCatalogues checks the folders and calls the file loaders, which read the text and hand
 * it to the parsers. ParseText then checks the JSON, finds the record array and gives each record
 * to a RecordReader. The reader notes which keys were read, so its leftover check has to follow
 * the reads. Checks across records, such as level families, run once the list is built, and a
 * Place travels along to say where a fault sits.
 */
#include "game/core/CatalogueLoader.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/BoundedRead.h"

namespace TintoryGame {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// JSON-style quoting, so names with quotes or control characters stay readable in a message.
std::string Quote(std::string_view text) {
  // The replace handler swaps invalid UTF-8 for a replacement character. The default handler would
  // throw from dump, and the error being reported would be lost behind a second one.
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// What a value is, for "expected X, got Y".
std::string Describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case json::value_t::string: {
      std::string text = Quote(value.get_ref<const std::string&>());
      // The quotes count towards the 60. A quoted text of 61 characters keeps its first 57 and
      // gains three dots, so the result is 60 long and has no closing quote.
      if (text.size() > 60) text = text.substr(0, 57) + "...";
      return "the string " + text;
    }
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "the number " + value.dump();
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    default:
      return "an unsupported value";
  }
}

// Where a fault sits: the file and, inside it, the record. Builds the one message of the error.
struct Place {
  std::string file;
  std::string listName;
  // -1 means the fault concerns the file as a whole; Fail then leaves out both the list position
  // and the name.
  int index = -1;
  std::string name;

  // Joins the parts that are known. With file levels_1.json, list levels, index 2, name Cup and
  // field reward, the message reads: levels_1.json: levels[2] "Cup": field "reward": must not be
  // negative, got -5. The error also carries the file, index, name and field separately. Since
  // this never returns, callers can use a value straight after the check that guards it.
  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    std::string message = file + ": ";
    if (index >= 0) {
      message += listName + "[" + std::to_string(index) + "]";
      if (!name.empty()) message += " " + Quote(name);
      message += ": ";
    }
    if (!field.empty()) message += "field " + Quote(field) + ": ";
    message += problem;
    throw CatalogueError(message, file, index, name, field);
  }
};

// Far above any authored catalogue (the largest ships at about 20 KB), far below what would
// hurt to read.
constexpr size_t kMaxCatalogueBytes = 4 * 1024 * 1024;

std::string ReadText(const fs::path& file, const Place& place) {
  try {
    return engine::ReadBoundedFile(file, kMaxCatalogueBytes);
  } catch (const engine::BoundedReadError& e) {
    // No field is named, as the fault lies in reading the file and not in its content. Fail does
    // not return, so this path needs no return value.
    place.Fail("", e.problem());
  }
}

// nlohmann keeps the last of two equal keys without a word; an authored value would vanish,
// so the parse is watched and a repeated key is refused.
json ParseJson(const std::string& text, const Place& place) {
  // One open object or array during the parse. An array uses the element count and an object uses
  // the key set, so equal keys in two different records do not clash.
  struct Frame {
    bool isArray = false;
    int elements = 0;
    std::set<std::string> keys;
  };
  std::vector<Frame> frames;
  // Counts a value in the array around it. It has to run before the new frame is pushed, because
  // the top frame is still the parent at that moment.
  auto countElement = [&frames] {
    if (!frames.empty() && frames.back().isArray) ++frames.back().elements;
  };
  json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        countElement();
        frames.push_back(Frame{});
        break;
      case json::parse_event_t::array_start:
        countElement();
        frames.push_back(Frame{true, 0, {}});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        // Pushes at the start events and pops at the end events keep the stack as deep as the
        // nesting, so the top frame is the container being read.
        if (!frames.empty()) frames.pop_back();
        break;
      case json::parse_event_t::key: {
        const std::string key = parsed.get<std::string>();
        if (!frames.empty() && !frames.back().keys.insert(key).second) {
          Place where = place;
          // Records sit at depth 3: top-level object, record array, record object.
          if (frames.size() >= 3 && frames[1].isArray) where.index = frames[1].elements - 1;
          where.Fail(key, "key appears twice in the same object; keep one");
        }
        break;
      }
      case json::parse_event_t::value:
        // This event comes for plain values such as numbers, strings and null. Objects and arrays
        // were counted at their start events, so an element is not counted twice.
        countElement();
        break;
    }
    // True keeps the value. Returning false would make nlohmann drop it from the document.
    return true;
  };
  try {
    return json::parse(text, watch);
  } catch (const json::exception& error) {
    // A syntax error, or a number too large for a double (out_of_range 406, which is not a
    // parse_error). Drop nlohmann's "[json.exception.parse_error.101] " tag, keep the rest.
    std::string detail = error.what();
    // The tag is cut when the text begins with it and its closing bracket is found; any other text
    // is kept whole. The 2 skips the bracket and the space after it.
    if (const size_t tagEnd = detail.find("] ");
        detail.rfind("[json.exception", 0) == 0 && tagEnd != std::string::npos) {
      detail = detail.substr(tagEnd + 2);
    }
    place.Fail("", "invalid JSON: " + detail);
  }
}

// The file is one object holding the records under the list's own field name.
const json& RecordArray(const json& document, const Place& place) {
  const std::string shape = "{" + Quote(place.listName) + ": [ ... ]}";
  if (!document.is_object()) {
    place.Fail("", "expected an object " + shape + " at the top level, got " + Describe(document));
  }
  // Unknown keys are refused before the list is looked up. A file with "level" in place of
  // "levels" is thus told about the key it has, rather than that "levels" is missing.
  for (const auto& item : document.items()) {
    if (item.key() != place.listName) {
      place.Fail(item.key(), "unknown top-level key; the file holds only " + shape);
    }
  }
  const auto list = document.find(place.listName);
  if (list == document.end()) place.Fail(place.listName, "missing; expected " + shape);
  if (!list->is_array()) {
    place.Fail(place.listName, "expected an array of records, got " + Describe(*list));
  }
  // The reference points into the caller's document, which must stay alive while the records are
  // read.
  return *list;
}

// Has no general body, so an asset field of another type does not build until it gets a
// specialisation here. OtherKinds keeps its own list of kinds and has to grow with it.
template <class T>
constexpr const char* AssetKind();
template <>
constexpr const char* AssetKind<engine::Sprite>() {
  return "sprite";
}
template <>
constexpr const char* AssetKind<engine::Texture>() {
  return "texture";
}
template <>
constexpr const char* AssetKind<engine::Template>() {
  return "template";
}

// Reads one record's fields. Every read marks its key as used; whatever is left at the end is
// an unknown (or a derived) field and is refused, so a misspelt key never passes silently.
class RecordReader {
 public:
  // Holds references to the record and the asset store, so both must outlive the reader. The place
  // is a copy, because Name changes it for this record alone.
  RecordReader(const json& record, Place place, const engine::AssetStore& assets)
      : record_(record), place_(std::move(place)), assets_(assets) {}

  // Read first, so that every later message can name the record.
  void Name(std::string& out) {
    String("name", out);
    // If the key is absent this copies the record's default name, and Fail leaves an empty name
    // out of the message.
    place_.name = out;
  }

  // An absent key leaves `out` as it was, so the default in the record's struct stands; the other
  // field readers do the same. A JSON null is not an absent key and is refused here as a wrong
  // type.
  void String(const char* key, std::string& out) {
    const json* value = Take(key);
    if (value == nullptr) return;
    if (!value->is_string()) Fail(key, "expected a string, got " + Describe(*value));
    out = value->get<std::string>();
  }

  void Bool(const char* key, bool& out) {
    const json* value = Take(key);
    if (value == nullptr) return;
    if (!value->is_boolean()) Fail(key, "expected true or false, got " + Describe(*value));
    out = value->get<bool>();
  }

  // Accepts integers that fit an int. A value written 3.0 is a float to nlohmann and is refused,
  // although it is whole.
  void WholeNumber(const char* key, int& out, bool mayBeNegative) {
    const json* value = Take(key);
    if (value == nullptr) return;
    if (!value->is_number_integer()) Fail(key, "expected a whole number, got " + Describe(*value));
    constexpr auto kMax = std::numeric_limits<int>::max();
    constexpr auto kMin = std::numeric_limits<int>::min();
    // nlohmann stores a parsed integer without a minus sign as unsigned, so the two ends of the
    // range are tested in different types. 2147483648 is compared as an unsigned 64-bit number and
    // refused as one above the int maximum; converting it to int first could turn it negative.
    if (value->is_number_unsigned()) {
      if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(kMax)) {
        Fail(key, value->dump() + " is too large (at most " + std::to_string(kMax) + ")");
      }
    } else if (value->get<std::int64_t>() < kMin) {
      Fail(key, value->dump() + " is too small");
    }
    // Both range checks have passed by now, so the narrowing keeps the value.
    const int number = static_cast<int>(value->get<std::int64_t>());
    if (!mayBeNegative && number < 0) Fail(key, "must not be negative, got " + value->dump());
    out = number;
  }

  void Fraction(const char* key, float& out) {
    const json* value = Take(key);
    if (value == nullptr) return;
    if (!value->is_number()) Fail(key, "expected a number 0..1, got " + Describe(*value));
    const double number = value->get<double>();
    // Both ends are allowed. The test is written as a negated "inside", so a NaN, which fails
    // every comparison, would be refused too.
    if (!(number >= 0.0 && number <= 1.0)) {
      Fail(key, value->dump() + " is outside 0..1 (a share of the surface)");
    }
    out = static_cast<float>(number);
  }

  // Takes a hex string or an array of 3 or 4 numbers. [1, 0.5, 0] gives red 1, green 0.5, blue 0
  // and alpha 1. `out` is assigned after all components have passed, so a refused colour leaves it
  // unchanged.
  void Colour(const char* key, engine::Color& out) {
    const json* value = Take(key);
    if (value == nullptr) return;
    if (value->is_string()) {
      out = HexColour(key, value->get_ref<const std::string&>());
      return;
    }
    if (!value->is_array()) {
      Fail(key,
           "expected a colour [r, g, b] or [r, g, b, a] of numbers 0..1, or \"#RRGGBB\" / "
           "\"#RRGGBBAA\", got " +
               Describe(*value));
    }
    if (value->size() != 3 && value->size() != 4) {
      Fail(key, "a colour has 3 or 4 components [r, g, b] or [r, g, b, a], got " +
                    std::to_string(value->size()));
    }
    // The last entry is the alpha used when three components are given.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < value->size(); ++i) {
      const json& component = (*value)[i];
      // Indexing the literal picks the channel's letter, so i = 1 gives "component 1 (g)".
      const std::string label = "component " + std::to_string(i) + " (" + "rgba"[i] + ")";
      if (!component.is_number()) Fail(key, label + " is not a number: " + Describe(component));
      const double number = component.get<double>();
      if (!(number >= 0.0 && number <= 1.0)) {
        Fail(key, label + " is " + component.dump() + ", outside 0..1");
      }
      channels[i] = static_cast<float>(number);
    }
    out = engine::Color(channels[0], channels[1], channels[2], channels[3]);
  }

  // An asset field holds an asset name, or null for none.
  template <class T>
  void Asset(const char* key, const T*& out) {
    const json* value = Take(key);
    if (value == nullptr) return;
    const std::string kind = AssetKind<T>();
    // Null clears the field, while an absent key keeps the record's default.
    if (value->is_null()) {
      out = nullptr;
      return;
    }
    if (!value->is_string()) {
      Fail(key, "expected the name of a " + kind + " (or null for none), got " + Describe(*value));
    }
    const std::string& assetName = value->get_ref<const std::string&>();
    if (assetName.empty()) {
      Fail(key, "empty " + kind + " name; leave the key out or write null for none");
    }
    // The record stores the pointer that Find returned and takes no ownership, so it can be used
    // only as long as that asset exists.
    if (const T* found = assets_.Find<T>(assetName)) {
      out = found;
      return;
    }
    Fail(key, "no " + kind + " named " + Quote(assetName) + " in the asset store" +
                  OtherKinds<T>(assetName));
  }

  // Call this after all reads of the record, since a key not yet taken counts as a leftover. For a
  // level, "subLevelIndex" gets the message about derived fields, while a misspelt "reweard" is
  // called unknown.
  void RefuseLeftovers(std::initializer_list<std::string_view> derivedFields) {
    for (const auto& item : record_.items()) {
      if (used_.count(item.key()) != 0) continue;
      for (std::string_view derived : derivedFields) {
        if (item.key() == derived) {
          Fail(item.key(), "is worked out by the game at start-up and cannot be set in a file");
        }
      }
      Fail(item.key(), "unknown field");
    }
  }

  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    place_.Fail(field, problem);
  }

 private:
  // Returns nullptr for an absent key. A key holding JSON null gives a real pointer to a null
  // value, which is how Asset tells the two apart. The key is marked as used before its value is
  // checked.
  const json* Take(const char* key) {
    const auto it = record_.find(key);
    if (it == record_.end()) return nullptr;
    used_.insert(key);
    return &*it;
  }

  // Returns 0 to 15, or -1 for any other character; both letter cases count, so 'b' and 'B' give
  // 11.
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  engine::Color HexColour(const char* key, const std::string& text) const {
    const std::string start = "bad hex colour " + Quote(text) + ": ";
    if (text.empty() || text[0] != '#') Fail(key, start + "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    // The length includes the '#'. These two lengths leave an even number of digits, which the
    // loop below needs to read them in pairs without passing the end.
    if (text.size() != 7 && text.size() != 9) {
      Fail(key,
           start + "expected 6 or 8 hex digits after '#', got " + std::to_string(text.size() - 1));
    }
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; 1 + 2 * i < text.size(); ++i) {
      const char high = text[1 + 2 * i];
      const char low = text[2 + 2 * i];
      for (const char c : {high, low}) {
        if (HexDigit(c) < 0) Fail(key, start + "'" + c + "' is not a hex digit");
      }
      // "#FF8000" has the pairs FF, 80 and 00, giving 255/255 = 1, 128/255 = about 0.502 and 0.
      // The loop ends after three pairs, so alpha keeps its 1.
      channels[i] = static_cast<float>(HexDigit(high) * 16 + HexDigit(low)) / 255.0f;
    }
    return engine::Color(channels[0], channels[1], channels[2], channels[3]);
  }

  // A name that exists under another kind is the likeliest slip; say so.
  template <class T>
  std::string OtherKinds(const std::string& assetName) const {
    std::string hint;
    // The first match opens the bracket and later ones follow a comma. A name found as a texture
    // and a template yields " (there is a texture, there is a template of that name)".
    auto note = [&](const char* kind, bool exists) {
      if (exists) hint += std::string(hint.empty() ? " (" : ", ") + "there is a " + kind;
    };
    // The kind asked for is skipped, as Asset has just looked it up and found nothing.
    if (!std::is_same_v<T, engine::Sprite>) {
      note("sprite", assets_.Find<engine::Sprite>(assetName) != nullptr);
    }
    if (!std::is_same_v<T, engine::Texture>) {
      note("texture", assets_.Find<engine::Texture>(assetName) != nullptr);
    }
    if (!std::is_same_v<T, engine::Template>) {
      note("template", assets_.Find<engine::Template>(assetName) != nullptr);
    }
    return hint.empty() ? hint : hint + " of that name)";
  }

  const json& record_;
  Place place_;
  const engine::AssetStore& assets_;
  std::set<std::string> used_;
};

// Names for the last argument of WholeNumber, so that a call shows which rule it picks.
constexpr bool kMayBeNegative = true;
constexpr bool kNotNegative = false;

// Reads the fields first, then checks the rules that span several of them. A new level field needs
// a read here, or files that set it are refused as having an unknown field.
void ReadLevel(RecordReader& reader, LevelData& level) {
  reader.Name(level.name);
  reader.Asset("picture", level.picture);
  reader.WholeNumber("reward", level.reward, kNotNegative);
  reader.Asset("levelObj", level.levelObj);
  reader.Bool("isRotating", level.isRotating);
  reader.Bool("isTransparent", level.isTransparent);
  reader.Bool("hasTutorial", level.hasTutorial);
  reader.Bool("isBonusLevel", level.isBonusLevel);
  reader.Bool("isSubLevel", level.isSubLevel);
  reader.String("mainLevelName", level.mainLevelName);
  reader.WholeNumber("galleryItemIndex", level.galleryItemIndex, kMayBeNegative);
  reader.Fraction("paintCompleteThreshold", level.paintCompleteThreshold);
  reader.Colour("targetColor", level.targetColor);
  reader.Asset("paintTextureMask", level.paintTextureMask);
  reader.Colour("leftFlowColor", level.leftFlowColor);
  reader.Colour("rightFlowColor", level.rightFlowColor);
  reader.Bool("addFlowOnStart", level.addFlowOnStart);
  reader.Colour("startFlowColor", level.startFlowColor);
  reader.Bool("addAutoFlow", level.addAutoFlow);
  reader.Colour("autoFlowColor", level.autoFlowColor);
  // Runs before the checks below, so a misspelt "levelobj" is reported as an unknown field and not
  // as a missing "levelObj".
  reader.RefuseLeftovers({"subLevelIndex", "mainLevel", "subLevels"});

  // Level loading copies the object of every normal level into the scene.
  if (!level.isBonusLevel && level.levelObj == nullptr) {
    reader.Fail("levelObj",
                "missing; a level that is not a bonus level needs the template of "
                "the object to paint");
  }
  // The family wiring skips bonus levels, so such a level would be a sub-level without a main
  // level, and restarting it would have no family start to go back to.
  if (level.isSubLevel && level.isBonusLevel) {
    reader.Fail("isSubLevel", "a bonus level cannot be a sub-level");
  }
  // The main level's name is required for a sub-level here. Whether a level of that name exists is
  // left to CheckFamilies, which needs the whole list.
  if (level.isSubLevel && level.mainLevelName.empty()) {
    reader.Fail("mainLevelName", "missing; a sub-level must name its main level");
  }
}

// Family links are by name within one file; check them the way the game will wire them (the
// first level of that name is the main level).
void CheckFamilies(const LevelsData& catalogue, const Place& filePlace) {
  const LevelsList& levels = catalogue.levels;
  for (int i = 0; i < levels.Count(); ++i) {
    const LevelData& level = *levels[i];
    // A level without a main level name has no link to check; ReadLevel has already refused a
    // sub-level in that state.
    if (level.mainLevelName.empty()) continue;
    Place place = filePlace;
    place.index = i;
    place.name = level.name;
    int mainIndex = -1;
    // Stops at the first match. With levels named A, B, A, a link to A gives index 0.
    for (int j = 0; j < levels.Count() && mainIndex < 0; ++j) {
      if (levels[j]->name == level.mainLevelName) mainIndex = j;
    }
    if (mainIndex < 0) {
      place.Fail("mainLevelName", "no level in this file is named " + Quote(level.mainLevelName));
    }
    // A level that is not a sub-level may still carry a main level name. It has to exist in the
    // file, but the two rules below do not apply, so it may be the level's own name.
    if (!level.isSubLevel) continue;
    if (mainIndex == i) {
      place.Fail("mainLevelName",
                 "names the level itself; a sub-level needs another level as "
                 "its main level");
    }
    // Refuses chains. If C names B and B is itself a sub-level of A, the fault is reported at C.
    if (levels[mainIndex]->isSubLevel) {
      place.Fail("mainLevelName",
                 Quote(level.mainLevelName) + " (" + filePlace.listName + "[" +
                     std::to_string(mainIndex) +
                     "]) is itself a sub-level; a family is one main level and its sub-levels");
    }
  }
}

// The shared path of all four catalogues. The caller supplies how a record is read and how it is
// added. An empty array gives an empty catalogue, and whether that is allowed is for the caller to
// decide.
template <class Catalogue, class Record, class ReadRecord, class AddRecord>
Catalogue ParseText(const std::string& text, const std::string& fileName,
                    const engine::AssetStore& assets, const char* listName, const char* recordKind,
                    ReadRecord readRecord, AddRecord addRecord) {
  Place place{fileName, listName, -1, {}};
  // Must live until the loop ends, because `records` and the readers refer into it.
  const json document = ParseJson(text, place);
  const json& records = RecordArray(document, place);
  Catalogue catalogue;
  for (size_t i = 0; i < records.size(); ++i) {
    Place recordPlace = place;
    recordPlace.index = static_cast<int>(i);
    if (!records[i].is_object()) {
      recordPlace.Fail("", std::string("expected an object with the fields of a ") + recordKind +
                               ", got " + Describe(records[i]));
    }
    RecordReader reader(records[i], recordPlace, assets);
    // A fresh record each turn, so fields absent from the file start from the struct's defaults
    // and not from the previous record's values.
    Record record;
    readRecord(reader, record);
    // Records have to be listed in file order, because CheckFamilies and LoadCatalogues report a
    // list position as the record's index in the file.
    addRecord(catalogue, std::move(record));
  }
  return catalogue;
}

}  // namespace

VesselsData ParseVessels(const std::string& text, const std::string& fileName,
                         const engine::AssetStore& assets) {
  VesselsData catalogue = ParseText<VesselsData, VesselData>(
      text, fileName, assets, "vessels", "vessel",
      [](RecordReader& reader, VesselData& vessel) {
        reader.Name(vessel.name);
        reader.Asset("picture", vessel.picture);
        reader.WholeNumber("cost", vessel.cost, kNotNegative);
        reader.Asset("gamePrefab", vessel.gamePrefab);
        reader.RefuseLeftovers({});
        // The scene's vessel takes its mesh and materials from this template.
        if (vessel.gamePrefab == nullptr) {
          // Catches an absent key as well as an explicit null, since both leave the pointer null.
          reader.Fail("gamePrefab", "missing; a vessel needs the template it is shown with");
        }
      },
      [](VesselsData& data, VesselData&& vessel) { data.AddVessel(std::move(vessel)); });
  if (catalogue.vessels.Count() == 0) {
    Place{fileName, "vessels", -1, {}}.Fail(
        "vessels", "the catalogue is empty; the game needs at least one vessel");
  }
  return catalogue;
}

LevelsData ParseLevels(const std::string& text, const std::string& fileName,
                       const engine::AssetStore& assets) {
  LevelsData catalogue = ParseText<LevelsData, LevelData>(
      text, fileName, assets, "levels", "level", ReadLevel,
      [](LevelsData& data, LevelData&& level) { data.AddLevel(std::move(level)); });
  const Place place{fileName, "levels", -1, {}};
  // Checked before the families, which would find nothing wrong with an empty list.
  if (catalogue.levels.Count() == 0) {
    place.Fail("levels", "the catalogue is empty; the game needs at least one level");
  }
  CheckFamilies(catalogue, place);
  return catalogue;
}

GalleryItemsData ParseGallery(const std::string& text, const std::string& fileName,
                              const engine::AssetStore& assets) {
  // Unlike vessels and levels, an empty gallery is accepted, and the icons and pictures may be
  // null.
  return ParseText<GalleryItemsData, GalleryItemData>(
      text, fileName, assets, "galleryItems", "gallery item",
      [](RecordReader& reader, GalleryItemData& item) {
        reader.Name(item.name);
        reader.Asset("galleryButtonIcon", item.galleryButtonIcon);
        reader.Asset("picture", item.picture);
        reader.Asset("indicatorBackground", item.indicatorBackground);
        reader.Asset("indicatorIcon", item.indicatorIcon);
        reader.RefuseLeftovers({"levelsInGalleryItem"});
      },
      [](GalleryItemsData& data, GalleryItemData&& item) { data.AddGalleryItem(std::move(item)); });
}

BonusObjectsData ParseBonusObjects(const std::string& text, const std::string& fileName,
                                   const engine::AssetStore& assets) {
  // An empty list passes here. How many objects are needed depends on the levels of the same build
  // type, so LoadCatalogues checks that.
  return ParseText<BonusObjectsData, BonusObjectData>(
      text, fileName, assets, "bonusObjects", "bonus object",
      [](RecordReader& reader, BonusObjectData& object) {
        reader.Name(object.name);
        reader.WholeNumber("reward", object.reward, kNotNegative);
        reader.Asset("gameObjectPrefab", object.gameObjectPrefab);
        reader.Fraction("paintThreshold", object.paintThreshold);
        reader.RefuseLeftovers({});
        // The carousel copies this template onto a stand.
        if (object.gameObjectPrefab == nullptr) {
          reader.Fail("gameObjectPrefab", "missing; a bonus object needs its template");
        }
      },
      [](BonusObjectsData& data, BonusObjectData&& object) {
        data.AddBonusObject(std::move(object));
      });
}

// The path serves as the file name in messages, both for a failed read and for faults in the
// content. The three loaders below work the same way.
VesselsData LoadVesselsFile(const fs::path& file, const engine::AssetStore& assets) {
  return ParseVessels(ReadText(file, Place{file.string(), "vessels", -1, {}}), file.string(),
                      assets);
}

LevelsData LoadLevelsFile(const fs::path& file, const engine::AssetStore& assets) {
  return ParseLevels(ReadText(file, Place{file.string(), "levels", -1, {}}), file.string(), assets);
}

GalleryItemsData LoadGalleryFile(const fs::path& file, const engine::AssetStore& assets) {
  return ParseGallery(ReadText(file, Place{file.string(), "galleryItems", -1, {}}), file.string(),
                      assets);
}

BonusObjectsData LoadBonusObjectsFile(const fs::path& file, const engine::AssetStore& assets) {
  return ParseBonusObjects(ReadText(file, Place{file.string(), "bonusObjects", -1, {}}),
                           file.string(), assets);
}

Catalogues LoadCatalogues(const fs::path& contentDir, const engine::AssetStore& assets) {
  const fs::path folder = contentDir / "catalogues";
  // One line about the folder beats one about the first file missing from it.
  std::error_code error;
  // With the error code passed in, a failed lookup returns false and does not throw, so it ends in
  // the message below. The same happens when the path is a plain file.
  if (!fs::is_directory(contentDir, error)) {
    Place{contentDir.string(), "", -1, {}}.Fail("", "the content folder does not exist");
  }
  if (!fs::is_directory(folder, error)) {
    Place{folder.string(), "", -1, {}}.Fail(
        "", "no such folder; a content folder holds its catalogue files in catalogues/");
  }
  Catalogues catalogues;
  catalogues.vesselsData = LoadVesselsFile(folder / "vessels.json", assets);
  // Build types count from 1 and slots from 0: type 1 reads levels_1.json, bonus_objects_1.json
  // and gallery_1.json into slot 0.
  for (int buildType = 1; buildType <= kBuildTypeCount; ++buildType) {
    const size_t slot = static_cast<size_t>(buildType - 1);
    const std::string suffix = "_" + std::to_string(buildType) + ".json";
    const fs::path levelsFile = folder / ("levels" + suffix);
    const fs::path bonusFile = folder / ("bonus_objects" + suffix);
    // The reference is to the stored slot, so the check below looks at the catalogue that will be
    // returned.
    LevelsData& levels = catalogues.levelsDataVariants[slot] = LoadLevelsFile(levelsFile, assets);
    BonusObjectsData& bonus = catalogues.bonusObjectsVariants[slot] =
        LoadBonusObjectsFile(bonusFile, assets);
    catalogues.galleryItemsVariants[slot] = LoadGalleryFile(folder / ("gallery" + suffix), assets);

    // A bonus level draws five distinct objects; a smaller catalogue cannot fill the carousel.
    const int bonusCount = bonus.bonusObjects.Count();
    // Looks for the first bonus level when there are too few objects; with enough objects each
    // turn just continues. A build type without bonus levels may hold any number of them. The
    // error names the bonus file as the one at fault and quotes the level that makes the demand.
    for (int i = 0; i < levels.levels.Count(); ++i) {
      if (!levels.levels[i]->isBonusLevel || bonusCount >= kBonusObjectsPerLevel) continue;
      Place{bonusFile.string(), "bonusObjects", -1, {}}.Fail(
          "bonusObjects", "holds " + std::to_string(bonusCount) + " objects, but " +
                              levelsFile.filename().string() + " has a bonus level (levels[" +
                              std::to_string(i) + "] " + Quote(levels.levels[i]->name) +
                              ") and a bonus level needs " + std::to_string(kBonusObjectsPerLevel));
    }
  }
  return catalogues;
}

}  // namespace TintoryGame
