// The local analytics back end's file: one parseable JSON object per call, whatever the text.
#include <gtest/gtest.h>

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/analytics/JsonLinesAnalytics.h"

namespace fs = std::filesystem;

namespace {

using tintory_test::TempDir;

// A raw line break inside a record would split it and make parse throw, which fails the test. A
// missing file gives an empty list, so check the count before indexing.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) lines.push_back(nlohmann::json::parse(text));
  return lines;
}

TEST(AnalyticsJsonLinesTest, NamesAndParametersSurviveEscapingAndBadBytesBecomeReplacements) {
  struct Case {
    const char* what;
    std::string written;
    std::string readBack;
  } cases[] = {
      {"plain", "level_7_2_mixing", "level_7_2_mixing"},
      {"quotes and backslash", "say \"hi\" \\ bye", "say \"hi\" \\ bye"},
      {"line breaks and tabs", "a\nb\r\tc", "a\nb\r\tc"},
      {"control characters", std::string("x\x01y\x1f", 4) + std::string(1, '\0') + "z",
       std::string("x\x01y\x1f", 4) + std::string(1, '\0') + "z"},
      {"multi-byte UTF-8", "\u00d74 \u2192 \U0001F3A8", "\u00d74 \u2192 \U0001F3A8"},
      {"stray and truncated bytes",
       "a\xff"
       "b\xe2\x82",
       "a\uFFFDb\uFFFD\uFFFD"},
      {"overlong encoding", "\xc0\xaf", "\uFFFD\uFFFD"},
  };
  TempDir dir{"tintory-jsonl"};
  {
    // The inner block destroys the back end before the file is read, so the checks do not depend
    // on when it flushes.
    engine::JsonLinesAnalytics backend(dir.path() / "nested");  // the folder is created
    ASSERT_TRUE(backend.writable());
    // The same text serves as event name, parameter key and parameter value, so keys go through
    // the escaping too.
    for (const Case& c : cases) backend.LogAppEvent(c.written, {{c.written, c.written}});
    backend.NewProgressionEvent(engine::ProgressionStatus::Fail, "level_12");
  }
  const std::vector<nlohmann::json> lines = ReadLines(dir.path() / "nested" / "analytics.jsonl");
  // Seven cases plus the progression event make 8 lines. This must hold before the loop below
  // indexes by case.
  ASSERT_EQ(lines.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(lines[i]["backend"], "social");
    EXPECT_EQ(lines[i]["kind"], "app_event");
    EXPECT_EQ(lines[i]["name"], cases[i].readBack);
    EXPECT_EQ(lines[i]["parameters"], (nlohmann::json{{cases[i].readBack, cases[i].readBack}}));
  }
  EXPECT_EQ(lines.back()["kind"], "progression");
  EXPECT_EQ(lines.back()["parameters"], (nlohmann::json{{"status", "fail"}}));
}

TEST(AnalyticsJsonLinesTest, ASecondRunAppendsAndAnUnwritableFolderIsNamedInTheLog) {
  TempDir dir{"tintory-jsonl"};
  // Each pass creates and destroys its own back end, so the second opens a file that already holds
  // a line. Truncating on open would leave 1 line instead of 2.
  for (int run = 0; run < 2; ++run) engine::JsonLinesAnalytics(dir.path()).NewDesignEvent("a");
  EXPECT_EQ(ReadLines(dir.path() / "analytics.jsonl").size(), 2u);

  // A regular file stands where the folder should go, so no folder can be made there.
  const fs::path blocker = dir.path() / "not-a-folder";
  std::ofstream(blocker) << "x";
  engine::Log::SetEcho(false);
  // The counters are static and may hold earlier errors; counted from zero, the 1 below is this
  // back end's own.
  engine::Log::ResetCounts();
  engine::JsonLinesAnalytics backend(blocker);
  EXPECT_FALSE(backend.writable());
  EXPECT_EQ(engine::Log::ErrorCount(), 1);
  EXPECT_NE(engine::Log::LastLine().find("not-a-folder"), std::string::npos);
  backend.NewDesignEvent("still logged");  // no crash, no second error
  EXPECT_EQ(engine::Log::ErrorCount(), 1);
  engine::Log::SetEcho(true);
}

}  // namespace
