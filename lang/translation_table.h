// The translations of one language, read from its data file.
//
// Data file format: raw UTF-16 little-endian code units, no byte-order mark
// recognised (one at the start is simply the first character of the first
// line). A line ends after a line feed, which is removed; a carriage return
// before it stays in the line. Every line holding the three characters "="
// is an entry line; all other lines are skipped. At the first "=":
//   source      = the text before it, less the line's first character
//                 (the opening quote in a well-formed line);
//   translation = the text after it, cut in front of its last quote (all of
//                 it when it holds none).
// Escapes (UnfoldEscapes) in both: \\ \n \r \t; a backslash before any other
// character is dropped; a final lone backslash is dropped.
//   "导入EXE文件"="&Import EXE file"
//
// Texts are compared in key form: without ampersands, spaces, line feeds,
// carriage returns and tabs, and ignoring the case of A-Z only. An entry
// whose translation is empty adds nothing; of two entries with the same key
// the later line wins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace pellucid {

struct TransEntry {
  std::u16string key;    // source in key form
  std::u16string value;  // translation, exactly as shown
  std::unique_ptr<TransEntry> pNext;
};

// The key form of a text: every &, space, LF, CR and tab removed.
std::u16string KeyForm(std::u16string_view text);
std::u16string UnfoldEscapes(std::u16string_view text);

class CTranslationTable {
 public:
  // Reads `data_file`; a file that cannot be opened or read, or that is not
  // a regular file, leaves m_loaded at 0 and its error in load_error().
  explicit CTranslationTable(const std::filesystem::path& data_file);
  CTranslationTable();  // empty: only the head entry
  ~CTranslationTable();
  CTranslationTable(const CTranslationTable&) = delete;
  CTranslationTable& operator=(const CTranslationTable&) = delete;

  bool LoadDataFile(const std::filesystem::path& data_file);
  // Why the last LoadDataFile failed; empty when it succeeded.
  const std::optional<FileError>& load_error() const { return m_load_error; }
  // Adds the entry of one line (without its line feed), if it is one.
  void AddLine(std::u16string_view line);

  // Value of the first entry whose key equals `key` ignoring the case of
  // A-Z; empty text when none does.
  std::u16string Lookup(std::u16string_view key) const;
  // The translation of `text`, or `text` itself when there is none.
  std::u16string Translate(std::u16string_view text) const;

  int m_loaded = 0;

 private:
  TransEntry m_head;
  std::optional<FileError> m_load_error;
};

// Splits raw little-endian bytes into lines for a table; the bytes may come
// in pieces of any size.
class DataFileLineSplitter {
 public:
  explicit DataFileLineSplitter(CTranslationTable& table) : table_(table) {}
  void Feed(std::span<const uint8_t> bytes);
  // Hands over the last line, which needs no line feed. A lone final byte is
  // half a character and is dropped.
  void Finish();

 private:
  CTranslationTable& table_;
  std::u16string line_;
  int pending_byte_ = -1;
};

}  // namespace pellucid
