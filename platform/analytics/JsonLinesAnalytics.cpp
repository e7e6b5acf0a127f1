/*
 * Turns each analytics, social and attribution call into one JSON line, appended to a local file
 * and flushed at once. The interface methods differ only in the labels they hand to Write, which
 * builds the line through Quote and falls back to the log when the stream is not usable. The
 * social start-up also has a second half: Initialize stores the callbacks and adds a one-shot
 * system to the current world, and that system calls CompleteSocialInitialization in a later
 * frame. The destructor cancels a wait that is still open.
 */
#include "platform/analytics/JsonLinesAnalytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

namespace {

const char* StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a value outside the three enumerators. Without a default case, compilers can
  // warn when an enumerator is added and not handled here.
  return "unknown";
}

// UTC with milliseconds: lines from several runs sort and compare across time zones.
std::string UtcNow() {
  // The clock is read once, so the seconds and the milliseconds describe the same instant.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return buffer;
}

// Length of the well-formed UTF-8 sequence at `i`, or 0 when it is not one.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop: a sequence cut off by the end of the string would otherwise be read
  // past its last byte.
  if (i + length > s.size()) return 0;
  // The shift leaves just the payload bits of the lead byte: mask 0x1F for length 2, 0x0F for 3
  // and 0x07 for 4.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, values above the Unicode range and the surrogates D800 to DFFF are not valid
  // UTF-8, even when their bytes have the right shape.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string JsonLinesAnalytics::Quote(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = Utf8Length(text, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        // Only the one bad byte is skipped, so decoding picks up again at the next byte and a
        // valid character right after it is kept.
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

JsonLinesAnalytics::JsonLinesAnalytics(const std::filesystem::path& folder)
    : path_(folder / kFileName) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Opening decides success, not the directory call before it; that call's error code only adds
  // detail to the log line. Append mode keeps the lines of earlier runs.
  file_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
  if (!file_.is_open()) {
    Log::Error("analytics: cannot open '", path_.string(), "' for writing",
               ec ? " (" + ec.message() + ")" : std::string());
    // Write reads this flag, so the same failure is not logged as an error a second time.
    reportedFailure_ = true;
  }
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
  // A start-up still waiting for its frame must not call into a destroyed back end.
  if (pendingSystem_ != 0)
    if (World* world = World::CurrentOrNull(); world && world == pendingWorld_)
      world->RemoveSystem(pendingSystem_);
}

// Parameters come out in key order, because they are a sorted map. The stream is tested both
// before and after writing, so the very line whose write fails still reaches the log.
void JsonLinesAnalytics::Write(const char* backend, const char* kind, const std::string& name,
                               const Parameters& parameters) {
  std::string line = "{\"time\":" + Quote(UtcNow()) + ",\"backend\":" + Quote(backend) +
                     ",\"kind\":" + Quote(kind) + ",\"name\":" + Quote(name) + ",\"parameters\":{";
  bool first = true;
  for (const auto& [key, value] : parameters) {
    if (!first) line += ',';
    first = false;
    line += Quote(key) + ':' + Quote(value);
  }
  line += "}}\n";
  if (writable()) {
    file_ << line;
    file_.flush();  // a crash must not take the last reports with it
  }
  if (!writable()) {
    if (!reportedFailure_)
      Log::Error("analytics: writing '", path_.string(), "' failed; reports are only logged");
    reportedFailure_ = true;
    // The log gets the line without its trailing newline.
    Log::Info("analytics: ", line.substr(0, line.size() - 1));
  }
}

void JsonLinesAnalytics::Initialize() {
  Write("analytics", "initialize", "", {});
}

void JsonLinesAnalytics::NewDesignEvent(const std::string& eventId) {
  Write("analytics", "design", eventId, {});
}

void JsonLinesAnalytics::NewProgressionEvent(ProgressionStatus status,
                                             const std::string& progression) {
  Write("analytics", "progression", progression, {{"status", StatusName(status)}});
}

void JsonLinesAnalytics::Initialize(std::function<void()> initialized,
                                    std::function<void(bool)> visibilityChanged) {
  // Recorded when start-up is requested, not when it ends, so a start-up that fails later leaves
  // this line too.
  Write("social", "initialize", "", {});
  socialInitializedCallback_ = std::move(initialized);
  visibilityCallback_ = std::move(visibilityChanged);
  World* world = World::CurrentOrNull();
  if (!world) {  // no frame loop to wait for: answer at once
    CompleteSocialInitialization();
    return;
  }
  // A repeated call in the same world keeps the single waiting system, which will use the
  // callbacks just stored above.
  if (pendingSystem_ != 0 && pendingWorld_ == world) return;  // already waiting
  pendingWorld_ = world;
  // A system added now first runs in the next frame's animation stage.
  const int64_t askedAt = world->time().frameCount;
  pendingSystem_ = world->AddSystem(FrameStage::Animation, [this, world, askedAt] {
    // The frame of the request does not count: asked in frame 10, the start-up completes in frame
    // 11 at the earliest.
    if (world->time().frameCount <= askedAt) return;
    // Removing the system destroys this closure: only locals are used after it.
    JsonLinesAnalytics* self = this;
    World* running = world;
    const uint64_t id = pendingSystem_;
    // Cleared before the callback runs, so that neither Initialize nor the destructor takes the
    // finished wait for one still open.
    self->pendingSystem_ = 0;
    self->pendingWorld_ = nullptr;
    running->RemoveSystem(id);
    self->CompleteSocialInitialization();
  });
}

void JsonLinesAnalytics::CompleteSocialInitialization() {
  // Set before the callback, which is expected to ask IsInitialized. The failure switch is read
  // here, so it can still be changed while the start-up waits.
  socialInitialized_ = !failSocialInitialization;
  if (socialInitializedCallback_) socialInitializedCallback_();
}

void JsonLinesAnalytics::ActivateApp() {
  Write("social", "activate_app", "", {});
}

void JsonLinesAnalytics::LogAppEvent(const std::string& name, const Parameters& parameters) {
  Write("social", "app_event", name, parameters);
}

void JsonLinesAnalytics::Connect(const std::string& key) {
  Write("attribution", "connect", key, {});
}

void JsonLinesAnalytics::SetGameShown(bool shown) {
  // Does nothing until the social Initialize has stored a callback.
  if (visibilityCallback_) visibilityCallback_(shown);
}

}  // namespace engine
