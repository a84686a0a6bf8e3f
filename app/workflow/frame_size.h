// Movies measure their stage in twips, twenty to a pixel; windows are sized
// in pixels.
#pragma once

#include <cstdint>

#include "core/movie_record.h"

namespace pellucid {

inline constexpr int32_t kTwipsPerPixel = 20;

// Whole pixels, truncated toward zero as the header's own readers do.
constexpr int32_t TwipsToPixels(int32_t twips) {
  return twips / kTwipsPerPixel;
}

constexpr int32_t PixelsToTwips(int32_t pixels) {
  return pixels * kTwipsPerPixel;
}

struct FrameSize {
  int32_t width = 0;  // pixels
  int32_t height = 0;
};

// The extent of the movie's frame rectangle, in pixels: the size a window
// that plays it at its own size gives it.
constexpr FrameSize FrameSizeInPixels(const embed_headinf& record) {
  return {TwipsToPixels(record.x_max - record.x_min), TwipsToPixels(record.y_max - record.y_min)};
}

}  // namespace pellucid
