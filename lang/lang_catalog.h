// The language catalogue: which language the user interface speaks.
//
// The catalogue file is <program folder>/Languages/Languages.xml (for an
// installed program, <prefix>/share/pellucid/Languages/Languages.xml when
// there is none beside it). Every child
// node of its root element, in document order, is one language; its
// attributes "elname" (name), "ltype" (type), "langrange" (range, stored
// without surrounding white space) and "ltransdatas" (data file, relative to
// the Languages folder) are read, everything else is ignored:
//
//   <languages>
//     <lang elname="English (translated)" ltransdatas="English.txt"/>
//   </languages>
//
// The settings value "Lang.name" chooses the language; the name "English" in
// any case of A-Z stands for the built-in texts and loads no table. Whatever
// is missing leaves the built-in texts in force.
//
// The catalogue reads the settings once, when it is created by the first
// GetLangCatalog(). Where it reads them from must be fixed before that with
// SetLangCatalogSource(); a SettingsStore exists only for a fixed company
// key and profile, so a source cannot be given without one. Using the
// catalogue before a source was set throws std::logic_error: the program
// stops at once in the start-up code that has the order wrong, instead of
// silently running with default settings.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lang/translation_table.h"
#include "lang/xml_document.h"
#include "platform/settings_store.h"

namespace pellucid {

struct LangInfo {
  std::u16string langName;
  std::u16string langType;
  std::u16string langFixed;
  std::u16string langRange;
  std::u16string dataPath;
};

// Where the catalogue reads from.
struct LangCatalogSource {
  std::filesystem::path program_folder;  // the folder that holds "Languages"
  SettingsStore settings;

  // The running program's "Languages" folder (beside it, or in
  // ../share/pellucid/; see FindDataRoot) and the settings of `location`.
  static LangCatalogSource ForRunningProgram(const SettingsLocation& location);
};

class CLangCatalog {
 public:
  explicit CLangCatalog(LangCatalogSource source);
  CLangCatalog(const CLangCatalog&) = delete;
  CLangCatalog& operator=(const CLangCatalog&) = delete;

  bool LoadLanguageList();
  void ReadLanguageSetting();
  void SelectLanguage(std::u16string_view name);

  std::u16string TranslateText(std::u16string_view text) const;

  const std::vector<LangInfo>& languages() const { return m_languages; }
  const LangInfo& current() const { return m_current; }
  bool HasTable() const { return m_pTable != nullptr; }
  // The name (elname) of the language in force; empty for the built-in texts.
  const std::u16string& ChosenName() const { return m_chosenName; }
  // The locale of the texts in force ("zh_CN" for the built-in ones, the
  // language's type otherwise), for the toolkit's own texts.
  std::u16string LocaleName() const;
  // Why the chosen language's data file could not be read (the built-in
  // texts are used instead); empty when it was read or none was chosen.
  const std::optional<FileError>& LanguageLoadError() const { return m_loadError; }

  std::vector<LangInfo> m_languages;
  LangInfo m_current;
  std::unique_ptr<CTranslationTable> m_pTable;

 private:
  LangCatalogSource source_;
  std::optional<FileError> m_loadError;
  std::u16string m_chosenName;
  std::u16string m_chosenType;
};

// Appends one record per child node of `root` to `languages`; data paths
// are made from `languages_folder` (with its trailing separator).
void AppendLanguages(const CXmlNodeWrapper& root, const std::u16string& languages_folder,
                     std::vector<LangInfo>& languages);

// Fixes where the catalogue reads from. Throws std::logic_error while a
// catalogue exists: the language is fixed for the whole run.
void SetLangCatalogSource(LangCatalogSource source);

// The single catalogue, created and loaded on the first call. Throws
// std::logic_error when no source has been set.
CLangCatalog& GetLangCatalog();
// Destroys the catalogue if it exists; the source stays set, so the next
// GetLangCatalog() creates and loads a fresh one.
void FreeLangCatalog();
// Destroys the catalogue and forgets the source, as before start-up.
void ForgetLangCatalogSource();

// Reads the settings and loads the chosen language again: the catalogue is
// destroyed and made anew from the same source. For a choice made while the
// program runs.
CLangCatalog& ReloadLangCatalog();

// The settings value that chooses the language, and the name in it that
// stands for the built-in texts.
inline constexpr std::u16string_view kLangNameValue = u"Lang.name";
inline constexpr std::u16string_view kBuiltInLanguageSetting = u"English";

std::u16string TranslateText(std::u16string_view text);
// The string-table entry `id`, translated; empty text for an unknown id.
std::u16string LoadTranslatedString(int id);

}  // namespace pellucid
