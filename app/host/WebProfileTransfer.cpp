/*
 * Connects the engine's profile transfer interface to functions on the page's Module object. Offer
 * passes the text straight across, while a picked file comes back through two temporary files and
 * the Module.filePicked flag, which TakePicked has to poll.
 */
#include "app/host/WebProfileTransfer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace TintoryApp {

namespace {

// Where the page leaves a picked file (its bytes as they are, at most the asked-for limit and
// one more) and its name.
constexpr const char* kPickedFile = "/tmp/picked-profile";
constexpr const char* kPickedName = "/tmp/picked-profile.name";

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WebProfileTransfer final : public engine::ProfileTransfer {
 public:
  void Offer(const std::string& fileName, const std::string& text) override {
    EM_ASM({ Module.offerFile(UTF8ToString($0), UTF8ToString($1)); }, fileName.c_str(),
           text.c_str());
  }
  void Pick(size_t maxBytes) override {
    // A double holds whole numbers exactly up to 2^53, far above a sensible size limit.
    EM_ASM({ Module.pickFile($0, UTF8ToString($1), UTF8ToString($2)); },
           static_cast<double>(maxBytes), kPickedFile, kPickedName);
  }
  std::optional<PickedFile> TakePicked() override {
    if (!EM_ASM_INT({ return Module.filePicked ? 1 : 0; })) return std::nullopt;
    // Cleared at once, so each pick is handed out a single time.
    EM_ASM({ Module.filePicked = false; });
    PickedFile picked{ReadWhole(kPickedName), ReadWhole(kPickedFile)};
    // Both are read by now; removing them keeps old contents from being taken for a later pick.
    std::remove(kPickedFile);
    std::remove(kPickedName);
    return picked;
  }
};

}  // namespace

engine::ProfileTransfer& BrowserProfileTransfer() {
  static WebProfileTransfer transfer;
  return transfer;
}

}  // namespace TintoryApp
#endif
