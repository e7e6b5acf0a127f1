// The outside services behind the game's analytics facade: an analytics service (design and
// progression events), a social service (initialisation, app events with text parameters) and
// an attribution service (connects). The facade talks only to these interfaces; the host
// installs real back ends, tests install fakes or the JSON-lines recorder.
//
// Threads: every call and every callback happens on the engine's main thread.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void Initialize() = 0;
  virtual void NewDesignEvent(const std::string& eventId) = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
};

class SocialBackend {
 public:
  using Parameters = std::map<std::string, std::string>;
  virtual ~SocialBackend() = default;
  virtual bool IsInitialized() = 0;
  // `initialized` runs once the service has finished starting (it may still have failed: ask
  // IsInitialized). `visibilityChanged(false)` when the service's overlay hides the game,
  // `(true)` when the game is shown again. Both stay set for the rest of the run.
  virtual void Initialize(std::function<void()> initialized,
                          std::function<void(bool)> visibilityChanged) = 0;
  virtual void ActivateApp() = 0;  // the app was opened
  virtual void LogAppEvent(const std::string& name, const Parameters& parameters) = 0;
};

class AttributionBackend {
 public:
  virtual ~AttributionBackend() = default;
  virtual void Connect(const std::string& key) = 0;  // the instance for `key` connects
};

// The back ends in use (none: reports go nowhere). Non-owning; set by the host.
class Analytics {
 public:
  static void Use(AnalyticsBackend* analytics, SocialBackend* social,
                  AttributionBackend* attribution) {
    Slots().analytics = analytics;
    Slots().social = social;
    Slots().attribution = attribution;
  }
  static void Reset() { Use(nullptr, nullptr, nullptr); }
  static AnalyticsBackend* Service() { return Slots().analytics; }
  static SocialBackend* Social() { return Slots().social; }
  static AttributionBackend* Attribution() { return Slots().attribution; }

 private:
  struct Installed {
    AnalyticsBackend* analytics = nullptr;
    SocialBackend* social = nullptr;
    AttributionBackend* attribution = nullptr;
  };
  static Installed& Slots() {
    static Installed installed;
    return installed;
  }
};

}  // namespace engine
