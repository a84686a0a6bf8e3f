// A manual harness: shows the preview player with one movie in a window.
// Usage: preview_harness MOVIE [SCREENSHOT.png [NEXT_MOVIE]]
// With a screenshot path it waits until the movie draws, saves the window's
// picture and exits; it prints how long the movie took to show. With a next
// movie it then selects that one the way the window does and prints how long
// the picture took to change.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "app/preview/player_preview.h"
#include "app/preview/web_player.h"
#include "tests/app_preview/preview_test_support.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_harness MOVIE [SCREENSHOT.png]\n");
    return 2;
  }
  PreparePlayerPreviewBeforeApplication();
  QApplication app(argc, argv);
  const QString movie = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

  QWidget window;
  window.setWindowTitle("Preview: " + movie);
  auto* area = new QWidget(&window);
  area->setAutoFillBackground(true);
  area->setPalette(QPalette(Qt::white));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(area);
  window.resize(570, 420);
  window.show();

  pellucid::preview::WebPlayer player(
      {PELLUCID_PLAYER_DIR, qEnvironmentVariable("PELLUCID_PREVIEW_RENDERER")});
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
  if (argc < 3) return app.exec();

  const bool shown = QTest::qWaitFor(
      [&] { return pellucid::testing::ColourCount(area->grab().toImage()) > 2; }, 60000);
  std::printf("%s after %lld ms\n", shown ? "shown" : "not shown", clock.elapsed());
  QTest::qWait(500);
  if (argc > 3) {
    const QImage before = area->grab().toImage();
    clock.restart();
    select(QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath());
    const bool changed = QTest::qWaitFor(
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
