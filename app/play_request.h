// What a play window shows: one movie, at its own size, under its label.
#pragma once

#include <QString>

struct PlayRequest {
  QString movie;     // the movie file
  QString title;     // the window's title: the movie's label
  int width_px = 0;  // the movie's frame size in pixels (twips / 20)
  int height_px = 0;
  QString folder;        // files the movie may load by relative name; empty: none
  QString failure_text;  // shown for a movie the player cannot play
};
