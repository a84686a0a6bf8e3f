/*
 * Keeps one process-wide catalogue that turns built-in texts into the chosen language. A source
 * must be set first; the first use then creates the catalogue, reads the language list and, if
 * that has entries, reads the settings and selects the language, in that order. From then on a
 * text goes through the loaded table, or comes back unchanged when there is none. Freeing or
 * reloading destroys the catalogue object, so references to it must not be held across those
 * calls.
 */
#include "lang/lang_catalog.h"

#include <cwctype>
#include <optional>
#include <stdexcept>

#include "lang/ascii_case.h"
#include "lang/builtin_texts.h"
#include "platform/program_data.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

constexpr std::u16string_view kBuiltInLanguage = kBuiltInLanguageSetting;

std::optional<LangCatalogSource> g_source;
std::unique_ptr<CLangCatalog> g_catalog;

bool IsWideSpace(char16_t c) {
  return std::iswspace(static_cast<wint_t>(c)) != 0;
}

std::u16string TrimWideSpace(std::u16string_view text) {
  while (!text.empty() && IsWideSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWideSpace(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

// Attributes may come in any order; an absent one leaves its field empty. langFixed is not filled
// from the list.
LangInfo ReadEntry(const CXmlNodeWrapper& node, const std::u16string& languages_folder) {
  LangInfo info;
  for (int j = 0; j < node.AttributeCount(); ++j) {
    const std::u16string name = node.AttributeNameAt(j);
    if (name == u"elname") {
      info.langName = node.AttributeValueAt(j);
    } else if (name == u"ltype") {
      info.langType = node.AttributeValueAt(j);
    } else if (name == u"langrange") {
      info.langRange = TrimWideSpace(node.AttributeValueAt(j));
    } else if (name == u"ltransdatas") {
      info.dataPath = languages_folder + node.AttributeValueAt(j);
    }
  }
  return info;
}

std::filesystem::path PathFromText(const std::u16string& text) {
  return std::filesystem::path(Utf16ToUtf8(text));
}

}  // namespace

LangCatalogSource LangCatalogSource::ForRunningProgram(const SettingsLocation& location) {
  return LangCatalogSource{FindDataRoot("Languages"), SettingsStore(location)};
}

CLangCatalog::CLangCatalog(LangCatalogSource source) : source_(std::move(source)) {}

void AppendLanguages(const CXmlNodeWrapper& root, const std::u16string& languages_folder,
                     std::vector<LangInfo>& languages) {
  for (int i = 0; i < root.ChildCount(); ++i) {
    const CXmlNodeWrapper child(root.ChildAt(i));
    if (!child.HasNode()) continue;
    languages.push_back(ReadEntry(child, languages_folder));
  }
}

bool CLangCatalog::LoadLanguageList() {
  // The empty last part makes the path end in a separator. ReadEntry needs it because it joins by
  // plain concatenation, as in ".../Languages/" + "English.txt".
  const std::filesystem::path languages = source_.program_folder / "Languages" / "";
  const std::filesystem::path catalog_file = languages / "Languages.xml";
  // With the error_code overload, a check that fails counts as "no file" instead of throwing.
  std::error_code error;
  if (!std::filesystem::exists(catalog_file, error)) return false;
  CXmlDocumentWrapper document;
  if (!document.HasDocument()) return false;
  document.LoadFile(catalog_file);  // after a failure there is no root to walk
  {
    const CXmlNodeWrapper root(document.DocumentElement());
    AppendLanguages(root, PathToUtf16(languages), m_languages);
  }
  return !m_languages.empty();
}

void CLangCatalog::ReadLanguageSetting() {
  const SettingsStore& settings = source_.settings;
  // Without a stored name the built-in language is taken. Only langName goes on to SelectLanguage;
  // the data path it loads comes from the matching list entry, not from m_current.
  m_current.langName = settings.GetString(u"", kLangNameValue, kBuiltInLanguage);
  m_current.langType = settings.GetString(u"", u"Lang.type", u"");
  m_current.dataPath = settings.GetString(u"", u"Lang.Data", u"");
  m_current.langFixed = settings.GetString(u"", u"Lang.Fixed", u"no");
}

// A name that is not listed returns before the resets, so the language in force stays as it was.
// Of several entries whose names differ only in case, the first wins.
void CLangCatalog::SelectLanguage(std::u16string_view name) {
  const LangInfo* chosen = nullptr;
  for (const LangInfo& info : m_languages) {
    if (EqualsIgnoringAsciiCase(info.langName, name)) {
      chosen = &info;
      break;
    }
  }
  if (chosen == nullptr) return;
  m_pTable.reset();
  m_loadError.reset();
  m_chosenName.clear();
  m_chosenType.clear();
  if (EqualsIgnoringAsciiCase(name, kBuiltInLanguage)) return;
  auto table = std::make_unique<CTranslationTable>(PathFromText(chosen->dataPath));
  // The table is taken over only after it has loaded; otherwise m_pTable stays empty, the built-in
  // texts apply and the reason is kept for LanguageLoadError().
  if (table->m_loaded != 0) {
    m_pTable = std::move(table);
    m_chosenName = chosen->langName;
    m_chosenType = chosen->langType;
  } else {
    m_loadError = table->load_error();
  }
}

std::u16string CLangCatalog::LocaleName() const {
  return m_pTable ? m_chosenType : std::u16string(kBuiltInLocale);
}

std::u16string CLangCatalog::TranslateText(std::u16string_view text) const {
  return m_pTable ? m_pTable->Translate(text) : std::u16string(text);
}

void SetLangCatalogSource(LangCatalogSource source) {
  if (g_catalog) {
    throw std::logic_error("the language catalogue's source was changed after its first use");
  }
  g_source = std::move(source);
}

CLangCatalog& GetLangCatalog() {
  if (g_catalog) return *g_catalog;
  if (!g_source) {
    throw std::logic_error("the language catalogue was used before its settings were fixed");
  }
  // The source is copied, not moved, so that g_source is still there for a reload.
  g_catalog = std::make_unique<CLangCatalog>(*g_source);
  // With no languages listed both steps are skipped, which leaves a usable catalogue without a
  // table.
  if (g_catalog->LoadLanguageList()) {
    g_catalog->ReadLanguageSetting();
    g_catalog->SelectLanguage(g_catalog->m_current.langName);
  }
  return *g_catalog;
}

CLangCatalog& ReloadLangCatalog() {
  g_catalog.reset();
  return GetLangCatalog();
}

void FreeLangCatalog() {
  g_catalog.reset();
}

void ForgetLangCatalogSource() {
  g_catalog.reset();
  g_source.reset();
}

// This may be the call that creates the catalogue, so it too throws when no source has been set.
std::u16string TranslateText(std::u16string_view text) {
  return GetLangCatalog().TranslateText(text);
}

std::u16string LoadTranslatedString(int id) {
  return TranslateText(LoadResourceString(id));
}

}  // namespace pellucid
