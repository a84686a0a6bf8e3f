// Test helper: sets (or, with a null value, removes) an environment variable
// for the lifetime of the object, and puts back what was there before. On
// Windows it changes the process environment that the system's own
// functions read (GetTempPathW, GetEnvironmentVariableW).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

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
  static std::wstring Wide(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
  }
  static std::optional<std::filesystem::path> Get(const std::string& name) {
    std::wstring value(32768, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(Wide(name).c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    value.resize(length);
    return std::filesystem::path(value);
  }
  static void Set(const std::string& name, const std::optional<std::filesystem::path>& value) {
    ::SetEnvironmentVariableW(Wide(name).c_str(), value ? value->c_str() : nullptr);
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
