// JsonLinesAnalytics: a local stand-in for the three analytics services. Every call becomes one
// JSON object on its own line of `analytics.jsonl` in the given folder:
//   {"time":"2026-12-23T11:52:03.120Z","backend":"social","kind":"app_event",
//    "name":"complete","parameters":{"level_number":"7_2","type":"mixing"}}
// backend is "analytics", "social" or "attribution"; kind is "initialize", "design",
// "progression" (parameters hold "status"), "activate_app", "app_event" or "connect" (name is
// the key). The social side finishes starting one frame after Initialize, as a real SDK
// answers later, and calls back then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/analytics/AnalyticsBackend.h"

namespace engine {

class World;

class JsonLinesAnalytics : public AnalyticsBackend,
                           public SocialBackend,
                           public AttributionBackend {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Creates the folder if needed and appends to the file; a file that cannot be opened is
  // logged as an error naming it and the calls are then only logged.
  explicit JsonLinesAnalytics(const std::filesystem::path& folder);
  ~JsonLinesAnalytics() override;

  const std::filesystem::path& path() const { return path_; }
  bool writable() const { return file_.is_open() && file_.good(); }

  // AnalyticsBackend
  void Initialize() override;
  void NewDesignEvent(const std::string& eventId) override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override;
  // SocialBackend
  bool IsInitialized() override { return socialInitialized_; }
  void Initialize(std::function<void()> initialized,
                  std::function<void(bool)> visibilityChanged) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, const Parameters& parameters) override;
  // AttributionBackend
  void Connect(const std::string& key) override;

  // The social overlay covering (false) or uncovering (true) the game, as the SDK reports it;
  // the host's debug keys and tests use it.
  void SetGameShown(bool shown);
  // The social start-up then ends unsuccessfully (the callback still runs), for trying the
  // game's failure path.
  bool failSocialInitialization = false;

  // One JSON string literal, quotes included: control characters escaped, invalid UTF-8
  // replaced by U+FFFD, so every line parses.
  static std::string Quote(const std::string& text);

 private:
  void Write(const char* backend, const char* kind, const std::string& name,
             const Parameters& parameters);
  void CompleteSocialInitialization();

  std::filesystem::path path_;
  std::ofstream file_;
  bool reportedFailure_ = false;
  bool socialInitialized_ = false;
  std::function<void()> socialInitializedCallback_;
  std::function<void(bool)> visibilityCallback_;
  World* pendingWorld_ = nullptr;  // where the start-up waits for the next frame
  uint64_t pendingSystem_ = 0;
};

}  // namespace engine
