// Fuzzes the catalogue loader. The first byte picks the file kind (vessels, levels, gallery,
// bonus objects), the rest is the file's text. A bad file must end in one CatalogueError whose
// message names the file; anything else (a crash, a sanitizer report, another exception) is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/ContentAssets.h"
#include "game/core/CatalogueLoader.h"

namespace {

constexpr const char* kFileNames[] = {"vessels.json", "levels_1.json", "gallery_1.json",
                                      "bonus_objects_1.json"};

const engine::AssetStore& Assets() {
  static engine::AssetStore* store = [] {
    auto* s = new engine::AssetStore();  // lives until exit, as the catalogues point into it
    TintoryContent::RegisterPlaceholderAssets(*s);
    return s;
  }();
  return *store;
}

void Load(int kind, const std::string& text) {
  const std::string name = kFileNames[kind];
  switch (kind) {
    case 0:
      (void)TintoryGame::ParseVessels(text, name, Assets());
      break;
    case 1:
      (void)TintoryGame::ParseLevels(text, name, Assets());
      break;
    case 2:
      (void)TintoryGame::ParseGallery(text, name, Assets());
      break;
    default:
      (void)TintoryGame::ParseBonusObjects(text, name, Assets());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 4;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    Load(kind, text);
  } catch (const TintoryGame::CatalogueError& e) {
    const std::string message = e.what();
    if (message.rfind(kFileNames[kind], 0) != 0 || e.File() != kFileNames[kind]) {
      std::fprintf(stderr, "catalogue_fuzz: the message does not start with the file: %s\n",
                   message.c_str());
      std::abort();
    }
  }
  // Any other exception escapes and libFuzzer reports it as a crash.
  return 0;
}
