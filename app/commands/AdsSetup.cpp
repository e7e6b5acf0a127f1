/*
 * Builds the ad settings and the ad backend made from them. Defaults are overlaid by the settings
 * file in the content directory and then by the one in the data directory, so the data directory
 * wins. Each file is taken whole or not at all: a bad one is described in the error text and the
 * settings read so far stay in force.
 */
#include "app/commands/AdsSetup.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/BoundedRead.h"

namespace TintoryApp {

namespace {

using Json = nlohmann::json;

// Its text is placed right after the file's path in the error, so it does not repeat the path.
// LoadAdsSettings catches this type alone, which is why read and parse errors are turned into it.
struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct NumberField {
  const char* name;
  // A pointer to member, so one loop can check and store every number without a branch per field.
  float engine::HouseAdsSettings::*target;
  // Both ends are allowed values.
  float lo, hi;
};

// Every number the file may set, with the range the network can work with.
constexpr NumberField kNumbers[] = {
    {"latencySeconds", &engine::HouseAdsSettings::latencySeconds, 0.0f, 600.0f},
    {"fillRate", &engine::HouseAdsSettings::fillRate, 0.0f, 1.0f},
    {"closeDelaySeconds", &engine::HouseAdsSettings::closeDelaySeconds, 0.0f, 600.0f},
    {"rewardedSeconds", &engine::HouseAdsSettings::rewardedSeconds, 0.0f, 600.0f},
    {"earlyCloseSeconds", &engine::HouseAdsSettings::earlyCloseSeconds, 0.0f, 600.0f},
    {"bannerHeight", &engine::HouseAdsSettings::bannerHeight, 20.0f, 600.0f},
};

std::string Quoted(const std::string& field) {
  return "field \"" + field + "\"";
}

// Stream output gives "600" where std::to_string would give "600.000000".
std::string Shown(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Reads one file over `settings`; a file that is not there changes nothing.
void ApplyFile(AdsSettings& settings, const std::filesystem::path& dir) {
  // With an empty directory the path would be the bare file name, looked up in the working
  // directory.
  if (dir.empty()) return;
  const std::filesystem::path file = dir / AdsSettings::kFileName;
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // Tested before ec, because status may set an error code for a missing file too, and a missing
  // file is no error here.
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (ec) throw BadFile("cannot be read: " + ec.message());
  std::string text;
  try {
    text = engine::ReadBoundedFile(file, AdsSettings::kMaxFileBytes);
  } catch (const engine::BoundedReadError& e) {
    throw BadFile(e.problem());
  }

  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw BadFile("is not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")");
  }
  if (!json.is_object())
    throw BadFile(std::string("must hold a JSON object, not ") + json.type_name());

  AdsSettings read = settings;  // applied only once the whole file is good
  for (const auto& item : json.items()) {
    const std::string& key = item.key();
    const Json& value = item.value();
    if (key == "backend") {
      // A value that is not a string becomes an empty name, which matches neither choice and is
      // refused below with the value shown.
      const std::string name = value.is_string() ? value.get<std::string>() : std::string();
      if (name == "house") {
        read.backend = AdsSettings::Backend::House;
      } else if (name == "none") {
        read.backend = AdsSettings::Backend::None;
      } else {
        throw BadFile(Quoted(key) + " must be \"house\" or \"none\", not " + value.dump());
      }
      continue;
    }
    const NumberField* field = nullptr;
    for (const NumberField& f : kNumbers)
      if (key == f.name) field = &f;
    // A misspelt field would otherwise be dropped and its default kept without a word.
    if (!field) throw BadFile("unknown " + Quoted(key));
    if (!value.is_number())
      throw BadFile(Quoted(key) + " must be a number, not " + std::string(value.type_name()));
    // The range is checked as a double, before narrowing: 600.00001 is refused here, but as a
    // float it would round to 600 and pass.
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < field->lo || number > field->hi) {
      throw BadFile(Quoted(key) + " must be from " + Shown(field->lo) + " to " + Shown(field->hi) +
                    ", not " + value.dump());
    }
    // Fields the file does not name keep what the defaults or the earlier file gave them.
    read.house.*(field->target) = static_cast<float>(number);
  }
  settings = read;
}

}  // namespace

// Sets the texts and the picture only; kNumbers has no entry for these, so a settings file cannot
// change them.
engine::HouseAdsSettings AdsSettings::HouseAdvert() {
  engine::HouseAdsSettings s;
  s.title = "Meet the Flask";
  s.message = "A new vessel is waiting for you in the shop.";
  s.actionText = "PLAY";
  s.artworkSprite = "icon_flask";  // the shop's own picture of it
  s.bannerText = "New in the shop: the Flask!";
  return s;
}

AdsSettings LoadAdsSettings(const std::filesystem::path& dataDir,
                            const std::filesystem::path& contentDir, std::string& error) {
  // Cleared first, so an empty error on return means that no file was refused.
  error.clear();
  AdsSettings settings;
  // The order decides: a fillRate of 0.5 in the content file and 0.8 in the data file ends as 0.8,
  // and without the second it stays 0.5.
  for (const std::filesystem::path& dir : {contentDir, dataDir}) {
    try {
      ApplyFile(settings, dir);
    } catch (const BadFile& e) {
      // Both files can be bad, and then both reports are kept, joined by a semicolon.
      if (!error.empty()) error += "; ";
      error += "ads settings file '" + (dir / AdsSettings::kFileName).string() + "' " + e.what() +
               "; it is ignored";
    }
  }
  return settings;
}

// Returns null when ads are switched off, so the caller must expect to get no backend.
std::unique_ptr<engine::AdsBackend> MakeAdsBackend(const AdsSettings& settings) {
  if (settings.backend == AdsSettings::Backend::None) return nullptr;
  return std::make_unique<engine::HouseAds>(settings.house);
}

// A refused file does not stop this: the backend is still made from the remaining settings, and
// only error tells of it.
std::unique_ptr<engine::AdsBackend> MakeAdsBackend(const std::filesystem::path& dataDir,
                                                   const std::string& contentDir,
                                                   std::string& error) {
  return MakeAdsBackend(LoadAdsSettings(dataDir, contentDir, error));
}

}  // namespace TintoryApp
