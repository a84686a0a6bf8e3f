// What a play window shows: one movie, at its own size, under its label.
#pragma once

#include <QString>

#include "app/workflow/play_choice.h"

struct PlayRequest {
  QString movie;     // the movie file
  QString title;     // the window's title: the movie's label
  int width_px = 0;  // the movie's frame size in pixels
  int height_px = 0;
  QString folder;        // files the movie may load by relative name; empty: none
  QString failure_text;  // shown for a movie the player cannot play
};

// The request for the workflow's choice; `failure_text` is shown if the
// player cannot play the movie.
PlayRequest PlayRequestFor(const pellucid::PlayChoice& choice, const QString& failure_text);
