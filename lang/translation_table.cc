#include "lang/translation_table.h"

#include "lang/ascii_case.h"
#include "platform/file_error.h"
#include "platform/whole_file.h"

namespace pellucid {
namespace {

constexpr std::u16string_view kSeparator = u"\"=\"";

// A language's data file holds a few thousand short lines; one beyond this
// is no data file.
constexpr uint64_t kDataFileSizeLimit = uint64_t{64} << 20;

bool IsKeyBlank(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\t';
}

std::u16string RemoveIf(std::u16string_view text, bool (*drop)(char16_t)) {
  std::u16string kept;
  kept.reserve(text.size());
  for (char16_t c : text) {
    if (!drop(c)) kept += c;
  }
  return kept;
}

// The key of a data-file source: marks and spaces go first, so an escape
// can still stand for a line break that the key then drops.
std::u16string SourceKey(std::u16string_view raw_source) {
  const auto mark_or_space = [](char16_t c) { return c == u'&' || c == u' '; };
  return RemoveIf(UnfoldEscapes(RemoveIf(raw_source, mark_or_space)), IsKeyBlank);
}

std::u16string_view RawTranslation(std::u16string_view stretch) {
  const size_t last_quote = stretch.rfind(u'"');
  return last_quote == std::u16string_view::npos ? stretch : stretch.substr(0, last_quote);
}

// Reads the whole file into `splitter`; throws FileError when it cannot.
void ReadDataFile(const std::filesystem::path& path, DataFileLineSplitter& splitter) {
  // Naming a pipe cannot hang the start-up; only a regular file is read (a
  // device could deliver bytes without end).
  WholeFileOptions options;
  options.size_limit = kDataFileSizeLimit;
  const WholeFile file = ReadWholeFile(path, options);
  if (file.refused) throw FileError(FileErrorCause::kAccessDenied, path, "not a regular file");
  if (file.error) ThrowFileError(file.error);
  splitter.Feed(std::span<const uint8_t>(file.begin(), file.end()));
  splitter.Finish();
}

}  // namespace

std::u16string KeyForm(std::u16string_view text) {
  return RemoveIf(text, [](char16_t c) { return c == u'&' || c == u' ' || IsKeyBlank(c); });
}

std::u16string UnfoldEscapes(std::u16string_view text) {
  std::u16string unfolded;
  unfolded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      unfolded += text[i];
      continue;
    }
    if (++i == text.size()) break;  // a final lone backslash is dropped
    switch (text[i]) {
      case u'n':
        unfolded += u'\n';
        break;
      case u'r':
        unfolded += u'\r';
        break;
      case u't':
        unfolded += u'\t';
        break;
      default:
        unfolded += text[i];
        break;  // "\\" and any other character
    }
  }
  return unfolded;
}

CTranslationTable::CTranslationTable() = default;

CTranslationTable::CTranslationTable(const std::filesystem::path& data_file) {
  m_loaded = LoadDataFile(data_file) ? 1 : 0;
}

CTranslationTable::~CTranslationTable() {
  // Unlink one entry at a time: letting the owning pointers destroy the
  // chain would recurse once per entry and could exhaust the stack.
  std::unique_ptr<TransEntry> entry = std::move(m_head.pNext);
  while (entry) entry = std::move(entry->pNext);
}

bool CTranslationTable::LoadDataFile(const std::filesystem::path& data_file) {
  DataFileLineSplitter splitter(*this);
  try {
    ReadDataFile(data_file, splitter);
    return true;
  } catch (const FileError& error) {
    m_load_error = error;
    return false;
  }
}

void CTranslationTable::AddLine(std::u16string_view line) {
  const size_t p = line.find(kSeparator);
  if (p == std::u16string_view::npos) return;
  const std::u16string_view raw_source = p == 0 ? std::u16string_view() : line.substr(1, p - 1);
  std::u16string value = UnfoldEscapes(RawTranslation(line.substr(p + kSeparator.size())));
  if (value.empty()) return;
  auto entry = std::make_unique<TransEntry>();
  entry->key = SourceKey(raw_source);
  entry->value = std::move(value);
  entry->pNext = std::move(m_head.pNext);
  m_head.pNext = std::move(entry);
}

std::u16string CTranslationTable::Lookup(std::u16string_view key) const {
  for (const TransEntry* entry = &m_head; entry; entry = entry->pNext.get()) {
    if (EqualsIgnoringAsciiCase(entry->key, key)) return entry->value;
  }
  return {};
}

std::u16string CTranslationTable::Translate(std::u16string_view text) const {
  std::u16string translated = Lookup(KeyForm(text));
  return translated.empty() ? std::u16string(text) : translated;
}

void DataFileLineSplitter::Feed(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    if (pending_byte_ < 0) {
      pending_byte_ = byte;
      continue;
    }
    const auto unit = static_cast<char16_t>(pending_byte_ | (byte << 8));
    pending_byte_ = -1;
    if (unit == u'\n') {
      table_.AddLine(line_);
      line_.clear();
    } else {
      line_ += unit;
    }
  }
}

void DataFileLineSplitter::Finish() {
  if (!line_.empty()) table_.AddLine(line_);
  line_.clear();
  pending_byte_ = -1;
}

}  // namespace pellucid
