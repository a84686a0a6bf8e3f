/*
 * Swaps the single translator kept in a static: the old one is removed, the default locale
 * changes, and the new one is installed only once its file has loaded. A failed load therefore
 * leaves no translation installed.
 */
#include "app/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

bool UseToolkitTranslation(const QString& locale) {
  static std::unique_ptr<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  // Dates, numbers and file types in the toolkit's dialogs follow it too.
  QLocale::setDefault(locale.isEmpty() ? QLocale::system() : QLocale(locale));
  if (locale.isEmpty()) return false;
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    return false;
  }
  // Qt stores just the pointer, so the static must own the translator beyond this call.
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}
