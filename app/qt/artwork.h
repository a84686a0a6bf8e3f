// The program's own pictures, drawn from the SVG files in resources/.
#pragma once

#include <QIcon>

// The program icon (window, task bar, About box), at the usual sizes.
QIcon ProgramIcon();
// The folder button's picture.
QIcon FolderIcon();
// The language chooser's picture: a globe.
QIcon LanguageIcon();
