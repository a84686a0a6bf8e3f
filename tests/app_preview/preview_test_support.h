// Test helpers for the preview player: movies to play, and a look at what
// the screen shows.
#pragma once

#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "sample/swf_writer.h"

namespace pellucid::testing {

// A 400 x 300 movie of two filled rectangles on white, like the bundled
// sample's movies; a "CWS" signature makes it compressed.
inline std::vector<uint8_t> TwoRectangleMovie(const char* signature, QColor first, QColor second) {
  SwfMovieSpec spec;
  spec.signature = signature;
  spec.version = 8;
  spec.frame = {0, 8000, 0, 6000};
  spec.rate = 12;
  spec.frame_count = 2;
  auto fill = [](SwfRect bounds, QColor colour) {
    return FilledRect{bounds, uint8_t(colour.red()), uint8_t(colour.green()),
                      uint8_t(colour.blue())};
  };
  spec.shapes = {fill({500, 3500, 500, 5500}, first), fill({4500, 7500, 500, 5500}, second)};
  return BuildSwfMovie(spec);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Pixels of `image` within a small distance of `colour` (the renderer may
// blend edges, so exact matches are not required).
inline int PixelsNear(const QImage& image, QColor colour) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      if (std::abs(qRed(line[x]) - colour.red()) <= 8 &&
          std::abs(qGreen(line[x]) - colour.green()) <= 8 &&
          std::abs(qBlue(line[x]) - colour.blue()) <= 8) {
        ++count;
      }
    }
  }
  return count;
}

// Distinct colours in `image`.
inline int ColourCount(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<QRgb> seen;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    seen.insert(seen.end(), line, line + rgb.width());
  }
  std::sort(seen.begin(), seen.end());
  return int(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// Runs the event loop until `holds` is true, checking it every 100 ms;
// false when `timeout_ms` passes first. The page gets its files through
// this thread's event loop, one piece at a time: a check that grabs and
// inspects the screen in a tight loop, sleeping between rounds (as
// QTest::qWaitFor does), starves those deliveries and makes the player start
// many times slower than it does for a user.
inline bool RunEventsUntil(const std::function<bool()>& holds, int timeout_ms) {
  if (holds()) return true;
  QEventLoop loop;
  bool held = false;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (holds()) {
      held = true;
      loop.quit();
    }
  });
  check.start(100);
  QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
  loop.exec();
  return held;
}

}  // namespace pellucid::testing
