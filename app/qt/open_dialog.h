// The open dialog of the import button: projectors first (with or without
// an extension), every file second, in the window's language.
#pragma once

#include <QString>
#include <optional>

class QWidget;

// The full path of the file chosen in a dialog opened in `start_folder`
// (empty: the toolkit's choice), or nothing.
std::optional<QString> AskForProjector(QWidget* parent, const QString& start_folder);
