// The preview area's player: plays one movie file inside a rectangle of the
// main window. The window talks to it through this interface only, so a
// build without a player (a white area) and a build with one differ in the
// object MakeShockwaveflash1() returns and nothing else.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QWidget;
struct PlayRequest;

class CShockwaveflash1 {
 public:
  virtual ~CShockwaveflash1() = default;

  // Puts the player into `area` (a widget the window's layout owns; the
  // player fills it and follows its size). Returns false when no player can
  // be made; the area then stays white and the calls below do nothing.
  virtual bool CreateIn(QWidget* area) = 0;
  // Readies the player in `area`, hidden, before its window is first shown:
  // a browser view added to a window already on screen makes the toolkit
  // create the window again for its drawing surface, which moves it.
  virtual void PrepareIn(QWidget* /*area*/) {}
  virtual bool HasWindow() const = 0;
  // Ends playback; the area shows white again.
  virtual void DestroyWindow() = 0;

  // Loads and plays the movie file at `path`.
  virtual void PutMovie(const QString& path) = 0;
  // 0xRRGGBB.
  virtual void PutBackgroundColor(uint32_t rgb) = 0;
  // The stage rectangle, in twips, that fills the player.
  virtual void SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // What the area shows, in the window's language, for a movie the player
  // cannot play.
  virtual void SetFailureText(const QString& /*text*/) {}
};

// Work the player needs done before the QApplication object exists
// (URL schemes, browser-engine switches). Call once, first thing in main().
// Without it, or with `wanted` false, the preview area stays white.
void PrepareShockwaveflash1BeforeApplication(bool wanted = true);

// The player this build has: a real one when it was built in and can run on
// this machine, otherwise the white area.
std::unique_ptr<CShockwaveflash1> MakeShockwaveflash1();

// Opens `request`'s movie in a play window of its own, owned by `parent`
// (null: the window stands alone); false when there is no player here.
bool OpenPlayWindow(const PlayRequest& request, QWidget* parent);
// Whether OpenPlayWindow can open windows in this build on this machine.
bool PlayWindowsAvailable();
// Whether the user turned the preview off (--no-preview, or the settings),
// where this build could have played movies: the window then says how to
// turn it on.
bool PreviewTurnedOff();
