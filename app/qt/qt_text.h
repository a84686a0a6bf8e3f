// Conversions between the UTF-16 texts of the toolkit-neutral code and
// QString, and between QString and file-system paths.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

inline std::u16string ToUtf16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<size_t>(text.size()));
}

inline QString FromUtf16(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Paths keep their bytes: QString's local 8-bit encoding is the system's.
inline std::filesystem::path PathFromQString(const QString& text) {
  return std::filesystem::path(text.toLocal8Bit().toStdString());
}

inline QString QStringFromPath(const std::filesystem::path& path) {
  return QString::fromLocal8Bit(path.native());
}
