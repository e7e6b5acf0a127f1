// Log: the engine's diagnostic log. Lines go to stderr and, once opened, to a file in the data
// directory. Errors are counted so soak runs can assert a clean log.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  static void Write(LogLevel level, std::string_view message);  // one line, level-prefixed
  static bool OpenFile(const std::string& path);                // appends; false if it cannot
  static void CloseFile();
  static void SetMinLevel(LogLevel level);  // lines below it are dropped (default Info)
  static void SetEcho(bool toStderr);       // tests silence stderr (default on)
  static int ErrorCount();                  // errors written since start-up (or reset)
  static int WarningCount();
  static void ResetCounts();
  static std::string LastLine();  // the most recent line written, for tests

  template <class... A>
  static void Info(const A&... parts) {
    Write(LogLevel::Info, Join(parts...));
  }
  template <class... A>
  static void Warning(const A&... parts) {
    Write(LogLevel::Warning, Join(parts...));
  }
  template <class... A>
  static void Error(const A&... parts) {
    Write(LogLevel::Error, Join(parts...));
  }
  template <class... A>
  static void Debug(const A&... parts) {
    Write(LogLevel::Debug, Join(parts...));
  }

 private:
  template <class... A>
  static std::string Join(const A&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
  }
};

}  // namespace engine
