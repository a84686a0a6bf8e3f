/*
 * Converts the workflow's choice to Qt types, one value for each field.
 */
#include "app/qt/play_request.h"

#include "app/qt/qt_text.h"

PlayRequest PlayRequestFor(const pellucid::PlayChoice& choice, const QString& failure_text) {
  // Positional: this order must follow PlayRequest's declaration.
  return {QStringFromPath(choice.movie),
          FromUtf16(choice.label),
          choice.size.width,
          choice.size.height,
          QStringFromPath(choice.folder),
          failure_text};
}
