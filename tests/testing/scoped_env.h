// Test helper: sets (or, with a null value, removes) an environment variable
// for the lifetime of the object, and puts back what was there before. On
// Windows the process environment that the system's own functions read
// (GetTempPathW, GetEnvironmentVariableW) changes with the C runtime's.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace pellucid::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value)
      : ScopedEnv(name, value ? std::optional<std::filesystem::path>(std::filesystem::path(value))
                              : std::nullopt) {}
  ScopedEnv(const char* name, const std::optional<std::filesystem::path>& value) : name_(name) {
    old_ = Get(name_);
    Set(name_, value);
  }
  ~ScopedEnv() { Set(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
#ifdef _WIN32
  // The C runtime's copy of the environment and the process's (which the
  // system's functions read) both change.
  static std::wstring Wide(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
  }
  static std::optional<std::filesystem::path> Get(const std::string& name) {
    const wchar_t* value = ::_wgetenv(Wide(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::filesystem::path(value);
  }
  static void Set(const std::string& name, const std::optional<std::filesystem::path>& value) {
    // An empty value removes the variable.
    ::_wputenv_s(Wide(name).c_str(), value ? value->c_str() : L"");
  }
#else
  static std::optional<std::filesystem::path> Get(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::filesystem::path(value);
  }
  static void Set(const std::string& name, const std::optional<std::filesystem::path>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
#endif

  std::string name_;
  std::optional<std::filesystem::path> old_;
};

}  // namespace pellucid::testing
