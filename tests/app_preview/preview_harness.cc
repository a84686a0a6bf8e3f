// A manual harness: shows the preview player with one movie in a window.
// Usage: preview_harness MOVIE [SCREENSHOT.png [NEXT_MOVIE]]
//        preview_harness --selections N MOVIE NEXT_MOVIE
// With a screenshot path it waits until the movie draws, saves the window's
// picture and exits; it prints how long the movie took to show after the
// window appeared (the player is made first, as the program does). With a next
// movie it then selects that one the way the window does and prints how long
// the picture took to change. With --selections it selects the two movies in
// turn N times, each until it draws, and prints the resident memory of the
// program and of the page's process before and after.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/preview/player_preview.h"
#include "app/preview/web_player.h"
#include "platform/process_memory.h"
#include "tests/app_preview/preview_test_support.h"

namespace {

double MiB(std::optional<uint64_t> bytes) {
  return bytes ? double(*bytes) / (1 << 20) : -1;
}

void PrintMemory(const char* when, const pellucid::preview::WebPlayer& player) {
  std::printf("%s: program %.1f MiB, page %.1f MiB\n", when,
              MiB(pellucid::ResidentMemoryOf(QCoreApplication::applicationPid())),
              MiB(pellucid::ResidentMemoryOf(player.Page()->renderProcessPid())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_harness MOVIE [SCREENSHOT.png]\n");
    return 2;
  }
  PreparePlayerPreviewBeforeApplication();
  QApplication app(argc, argv);
  const bool selections = std::strcmp(argv[1], "--selections") == 0 && argc == 5;
  const int selection_count = selections ? std::atoi(argv[2]) : 0;
  if (selections) argv += 2, argc -= 2;
  const QString movie = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

  // As in the program: the player starts, then the window is made and
  // shown; the figure counts from the window's appearance.
  QElapsedTimer since_start;
  since_start.start();
  pellucid::preview::WebPlayer player(
      {PELLUCID_PLAYER_DIR, qEnvironmentVariable("PELLUCID_PREVIEW_RENDERER")});
  QWidget window;
  window.setWindowTitle("Preview: " + movie);
  auto* area = new QWidget(&window);
  area->setAutoFillBackground(true);
  area->setPalette(QPalette(Qt::white));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(area);
  window.resize(570, 420);
  player.PrepareIn(area);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  const qint64 window_after = since_start.elapsed();
  QElapsedTimer clock;
  clock.start();
  auto select = [&](const QString& path) {
    player.DestroyWindow();
    player.CreateIn(area);
    player.PutMovie(path);
    player.PutBackgroundColor(0xFFFFFF);
    player.SetZoomRect(0, 0, 8000, 6000);
  };
  select(movie);
  if (selections) {
    const QString movies[] = {movie, QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath()};
    auto drawn = [&] { return pellucid::testing::ColourCount(area->grab().toImage()) > 2; };
    if (!pellucid::testing::RunEventsUntil(drawn, 60000)) return 1;
    PrintMemory("first movie", player);
    for (int i = 0; i < selection_count; ++i) {
      select(movies[(i + 1) % 2]);
      QTest::qWait(50);  // the white of the selection shows before the movie draws
      if (!pellucid::testing::RunEventsUntil(drawn, 60000)) return 1;
    }
    QTest::qWait(2000);
    PrintMemory(qPrintable(QString("after %1 selections").arg(selection_count)), player);
    return 0;
  }
  if (argc < 3) return app.exec();

  const bool shown = pellucid::testing::RunEventsUntil(
      [&] { return pellucid::testing::ColourCount(area->grab().toImage()) > 2; }, 60000);
  std::printf("%s after %lld ms (window shown %lld ms after the player was made)\n",
              shown ? "shown" : "not shown", clock.elapsed(), window_after);
  QTest::qWait(500);
  if (argc > 3) {
    const QImage before = area->grab().toImage();
    clock.restart();
    select(QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath());
    const bool changed = pellucid::testing::RunEventsUntil(
        [&] {
          const QImage now = area->grab().toImage();
          return now != before && pellucid::testing::ColourCount(now) > 2;
        },
        60000);
    std::printf("next movie %s after %lld ms\n", changed ? "shown" : "not shown", clock.elapsed());
    QTest::qWait(500);
  }
  window.grab().save(QString::fromLocal8Bit(argv[2]));
  return shown ? 0 : 1;
}
