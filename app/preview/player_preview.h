// The preview player: the movie plays inside a browser view that hosts the
// player's web build, served from the program's "player" folder.
#pragma once

#include <memory>

#include "app/qt/shockwave_flash.h"

// Registers the preview's URL scheme and sets the browser engine's switches.
// Call once, before the QApplication object is made.
void PreparePlayerPreviewBeforeApplication();

// The player, or null when it cannot run here: its files are missing beside
// the program, or the preparation above did not run. Null means the preview
// area stays white; nothing is reported.
std::unique_ptr<CShockwaveflash1> MakePlayerPreview();

struct PlayRequest;
class QWidget;

// Whether the player can run here (see MakePlayerPreview).
bool PlayerFilesPresent();

// Opens a play window for `request`, owned by `parent` (null: a window of
// its own), and returns it; null when the player cannot run here.
QWidget* OpenPlayerWindow(const PlayRequest& request, QWidget* parent);
