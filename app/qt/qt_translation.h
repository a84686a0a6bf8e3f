// The toolkit's own texts (standard buttons, file dialogs, "Look in:") in
// the language the program speaks, from the translations Debian ships in
// qt6-translations-l10n.
#pragma once

#include <QString>

// Installs the toolkit's translation for `locale` ("zh_CN", "en"), in place
// of the one installed before. A locale without one (or English) leaves the
// toolkit's own English. Returns whether a translation was installed.
bool UseToolkitTranslation(const QString& locale);
