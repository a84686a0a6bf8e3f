// The preview player in a real browser view, drawn off screen: movies play,
// a new selection replaces the movie, closing the window leaves white, the
// page reads nothing but its own files and the current movie, and no movie
// breaks the preview, writes the clipboard or keeps the keyboard.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/preview/player_preview.h"
#include "app/preview/web_player.h"
#include "tests/app_preview/preview_test_support.h"
#include "tests/app_preview/scripted_movies.h"
#include "tests/testing/input_path.h"

namespace {

using pellucid::testing::PixelsNear;
using pellucid::testing::RunEventsUntil;
using pellucid::testing::TwoRectangleMovie;
using pellucid::testing::UniqueInputPath;
using pellucid::testing::WriteFile;

// The player's WebAssembly start takes 10-20 s on a two-core machine, and
// more while another page starts beside it; a test waits up to this long for
// something to show and moves on as soon as it does.
constexpr int kShowTimeoutMs = 180000;
// Each rectangle covers 150 x 250 pixels; far fewer means it is not drawn.
constexpr int kDrawnPixels = 5000;

const QColor kRed(0xD0, 0x30, 0x30), kYellow(0xF0, 0xD0, 0x20);
const QColor kBlue(0x20, 0x60, 0xC0), kGreen(0x30, 0xA0, 0x40);
// The failure text is drawn in this grey.
const QColor kMessageGrey(0x40, 0x40, 0x40);
constexpr char kFailureText[] = "This movie cannot be played.";

TEST(PlayerPreviewFactory, WithoutThePlayerFilesGivesNoPlayerAndSaysNothing) {
  // The test program's folder has no "player" folder beside it.
  ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/player/ruffle.js"));
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const auto player = MakePlayerPreview();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(player, nullptr);
}

class WebPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo::exists(QString(PELLUCID_PLAYER_DIR) + "/ruffle.js")) {
      GTEST_SKIP() << "the player's files were not fetched into " << PELLUCID_PLAYER_DIR;
    }
    red_yellow_ = UniqueInputPath("red-yellow.swf");
    blue_green_ = UniqueInputPath("blue-green.swf");
    WriteFile(red_yellow_, TwoRectangleMovie("FWS", kRed, kYellow));
    WriteFile(blue_green_, TwoRectangleMovie("CWS", kBlue, kGreen));
    // A window like the program's: a list that keeps the keyboard, and the
    // preview area.
    auto* layout = new QHBoxLayout(&window_);
    list_ = new QListWidget;
    list_->addItems({"red-yellow.swf", "blue-green.swf"});
    area_ = new QWidget;
    area_->setAutoFillBackground(true);
    area_->setPalette(QPalette(Qt::white));
    area_->setFixedSize(400, 300);
    layout->addWidget(list_);
    layout->addWidget(area_);
    player_.PrepareIn(area_);  // as the program's window does
    player_.SetFailureText(kFailureText);
    window_.show();
    window_.activateWindow();
    list_->setFocus();
  }
  void TearDown() override {
    std::filesystem::remove(red_yellow_);
    std::filesystem::remove(blue_green_);
    for (const auto& path : extra_movies_) std::filesystem::remove(path);
  }

  // What the window does for a selection.
  void Select(const std::filesystem::path& movie) {
    player_.DestroyWindow();
    ASSERT_TRUE(player_.CreateIn(area_));
    player_.PutMovie(QString::fromStdString(movie.string()));
    player_.PutBackgroundColor(0xFFFFFF);
    player_.SetZoomRect(0, 0, 8000, 6000);
  }

  QImage Screen() { return area_->grab().toImage(); }

  bool WaitUntilCovered(QColor colour) {
    return RunEventsUntil([&] { return PixelsNear(Screen(), colour) > 400 * 300 / 2; },
                          kShowTimeoutMs);
  }

  // Glyphs of the failure text: a few hundred pixels of its grey.
  bool WaitUntilFailureTextShows() {
    return RunEventsUntil([&] { return PixelsNear(Screen(), kMessageGrey) > 40; }, kShowTimeoutMs);
  }

  std::filesystem::path WriteMovie(const char* name, const std::vector<uint8_t>& bytes) {
    const auto path = UniqueInputPath(name);
    WriteFile(path, bytes);
    extra_movies_.push_back(path);
    return path;
  }

  // A click in the middle of the movie, where a user would click.
  void ClickMovie() {
    QWidget* target = player_.View()->focusProxy() ? player_.View()->focusProxy() : player_.View();
    const QPoint middle = target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(target, Qt::LeftButton, {}, middle, 50);
  }

  bool WaitUntilShown(QColor first, QColor second) {
    return RunEventsUntil(
        [&] {
          const QImage screen = Screen();
          return PixelsNear(screen, first) > kDrawnPixels &&
                 PixelsNear(screen, second) > kDrawnPixels;
        },
        kShowTimeoutMs);
  }

  // A movie that broke its player would have been replaced by the failure
  // text within the page's first frames after its load.
  void ExpectStillPlayingAfterFrames(QColor colour) {
    QWebEnginePage* page = player_.Page();
    RunInPage("window.framesSeen = 0;"
              "(function count() { ++window.framesSeen; requestAnimationFrame(count); })();");
    ASSERT_TRUE(PageComesTrue("window.framesSeen > 30"));
    EXPECT_EQ(player_.Page(), page) << "the page was replaced";
    EXPECT_FALSE(page->title().startsWith("failed")) << page->title().toStdString();
    EXPECT_GT(PixelsNear(Screen(), colour), kDrawnPixels);
  }

  // Waits until `script` is true in the page. Each look runs the event
  // loop itself, so this waits with QTest's loop rather than nesting one.
  bool PageComesTrue(const QString& script) {
    return QTest::qWaitFor([&] { return RunInPage(script).toBool(); }, kShowTimeoutMs);
  }

  // Runs `script` in the page and returns its value.
  QVariant RunInPage(const QString& script) {
    QVariant result;
    bool done = false;
    player_.Page()->runJavaScript(script, [&](const QVariant& value) {
      result = value;
      done = true;
    });
    EXPECT_TRUE(RunEventsUntil([&] { return done; }, kShowTimeoutMs));
    return result;
  }

  std::filesystem::path red_yellow_, blue_green_;
  std::vector<std::filesystem::path> extra_movies_;
  QWidget window_;
  QListWidget* list_ = nullptr;
  QWidget* area_ = nullptr;
  // Off screen there is no GPU: the canvas renderer is the one that draws.
  pellucid::preview::WebPlayer player_{{PELLUCID_PLAYER_DIR, "canvas"}};
};

TEST_F(WebPlayerTest, PlaysTheSelectedMovie) {
  Select(red_yellow_);
  ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
  EXPECT_GT(pellucid::testing::ColourCount(Screen()), 2);
  EXPECT_TRUE(player_.HasWindow());
  // A file dropped on the movie goes to the window, which imports it: Qt
  // gives a drop to the innermost widget that accepts drops.
  for (const QWidget* widget : area_->findChildren<QWidget*>()) {
    EXPECT_FALSE(widget->acceptDrops()) << widget->metaObject()->className();
  }
}

TEST_F(WebPlayerTest, KeyboardStaysWithTheList) {
  // The list is driven by the keyboard (Down selects the next movie); a
  // movie that starts playing must not take the keys away from it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  ASSERT_EQ(QApplication::focusWidget(), list_);
  Select(red_yellow_);
  ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
  QTest::qWait(500);
  EXPECT_EQ(QApplication::focusWidget(), list_);
}

TEST_F(WebPlayerTest, WindowReadiedBeforeItShowsIsNotMadeAgainForTheFirstMovie) {
  // A browser view that joins a window already on screen makes the toolkit
  // replace the window's native window (which then loses its place); one
  // readied in the window before it shows does not.
  QWidget window;
  auto* area = new QWidget(&window);
  area->setFixedSize(400, 300);
  pellucid::preview::WebPlayer player({PELLUCID_PLAYER_DIR, "canvas"});
  player.PrepareIn(area);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const WId before = window.winId();
  ASSERT_TRUE(player.CreateIn(area));
  player.PutMovie(QString::fromStdString(red_yellow_.string()));
  player.SetZoomRect(0, 0, 8000, 6000);
  ASSERT_TRUE(RunEventsUntil(
      [&] { return PixelsNear(area->grab().toImage(), kRed) > kDrawnPixels; }, kShowTimeoutMs));
  EXPECT_EQ(window.winId(), before);
}

TEST_F(WebPlayerTest, PlaysTheFirstSelectionAfterWarmingUpUnseen) {
  // The player loads its code with an empty movie as soon as it is made,
  // in a page not yet on screen (the window opened without a file); the
  // first real selection must replace that, not queue behind it, and keep
  // playing once the page has run its first frames on screen.
  // The empty movie's instance is loading (readyState 1): unseen, it waits
  // for a frame that a hidden page does not draw.
  ASSERT_TRUE(PageComesTrue("document.querySelector('ruffle-player')?.ruffle().readyState >= 1"));
  EXPECT_EQ(PixelsNear(Screen(), Qt::white), 400 * 300);
  Select(red_yellow_);
  ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
  ExpectStillPlayingAfterFrames(kRed);
}

TEST_F(WebPlayerTest, NextSelectionReplacesTheMovie) {
  Select(red_yellow_);
  ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
  Select(blue_green_);
  ASSERT_TRUE(WaitUntilShown(kBlue, kGreen));
  const QImage screen = Screen();
  EXPECT_EQ(PixelsNear(screen, kRed), 0);
  EXPECT_EQ(PixelsNear(screen, kYellow), 0);
}

TEST_F(WebPlayerTest, QuickSuccessionOfSelectionsEndsWithTheLastMoviePlaying) {
  // Holding Down moves through the list faster than movies load: each load
  // overtakes the one before, and the last selection must play, not an
  // error about a movie that is no longer served.
  Select(red_yellow_);
  ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
  for (int i = 0; i < 3; ++i) {
    Select(blue_green_);
    QTest::qWait(5);
    Select(red_yellow_);
    QTest::qWait(5);
  }
  Select(blue_green_);
  ASSERT_TRUE(WaitUntilShown(kBlue, kGreen));
  QTest::qWait(1500);  // a late failure of an overtaken load would show by now
  const QImage screen = Screen();
  EXPECT_GT(PixelsNear(screen, kBlue), kDrawnPixels);
  EXPECT_GT(PixelsNear(screen, Qt::white), 400 * 300 / 4);
}

TEST_F(WebPlayerTest, DestroyedWindowLeavesTheAreaWhite) {
  Select(red_yellow_);
  ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
  player_.DestroyWindow();
  EXPECT_FALSE(player_.HasWindow());
  const QImage screen = Screen();
  EXPECT_EQ(PixelsNear(screen, Qt::white), screen.width() * screen.height());
  // Calls without a window do nothing.
  player_.PutMovie(QString::fromStdString(blue_green_.string()));
  QTest::qWait(200);
  EXPECT_EQ(PixelsNear(Screen(), Qt::white), screen.width() * screen.height());
}

TEST_F(WebPlayerTest, PageReadsOnlyItsOwnFilesAndTheCurrentMovie) {
  Select(red_yellow_);
  ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
  Select(blue_green_);
  ASSERT_TRUE(WaitUntilShown(kBlue, kGreen));
  // A synchronous request answers with its status, or "refused".
  const QString probe =
      "(() => { const r = new XMLHttpRequest(); r.open('GET', '%1', false);"
      " try { r.send(); return r.status === 200 ? 'read' : 'refused'; }"
      " catch (e) { return 'refused'; } })()";
  const struct {
    QString url;
    const char* outcome;
  } cases[] = {
      {"pellucid://player/movie/2.swf", "read"},  // the movie shown now
      {"pellucid://player/ruffle/ruffle.js", "read"},
      {"pellucid://player/movie/1.swf", "refused"},  // the movie shown before
      {QUrl::fromLocalFile(QString::fromStdString(blue_green_.string())).toString(), "refused"},
      {"file:///etc/passwd", "refused"},
      {"pellucid://player/ruffle/../../etc/passwd", "refused"},
      {"pellucid://other/player.html", "refused"},
      {"http://127.0.0.1:9/", "refused"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunInPage(probe.arg(c.url)).toString().toStdString(), c.outcome)
        << c.url.toStdString();
  }
  EXPECT_EQ(RunInPage("window.open('pellucid://player/player.html') === null").toBool(), true);
}

TEST_F(WebPlayerTest, AMovieThatBreaksItsPlayerShowsTheFailureTextAndTheNextMoviePlays) {
  const struct {
    const char* name;
    std::vector<uint8_t> movie;
  } cases[] = {
      // The player gives up on the movie (it cannot hold the bitmap).
      {"huge-bitmap.swf", pellucid::testing::HugeBitmapMovie()},
      // The page's process crashes drawing it.
      {"nested-sprites.swf", pellucid::testing::NestedSpritesMovie(1500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(WriteMovie(c.name, c.movie));
    ASSERT_TRUE(WaitUntilFailureTextShows());
    Select(red_yellow_);
    ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
    EXPECT_EQ(PixelsNear(Screen(), kMessageGrey), 0);
  }
}

TEST_F(WebPlayerTest, TheFailureTextOnShowFollowsAChangeOfLanguage) {
  Select(WriteMovie("huge-bitmap.swf", pellucid::testing::HugeBitmapMovie()));
  ASSERT_TRUE(WaitUntilFailureTextShows());
  player_.SetFailureText(QString::fromUtf8("无法播放此影片。"));
  EXPECT_TRUE(PageComesTrue(
      QString::fromUtf8("document.getElementById('message').textContent === '无法播放此影片。'")));
}

TEST_F(WebPlayerTest, AnEndedPageProcessIsReplacedAndTheMovieShownAgainUnlessItCrashed) {
  const struct {
    int signal;
    bool shown_again;  // else the failure text shows
  } cases[] = {
      {SIGKILL, true},   // ended from outside (a user, the out-of-memory killer)
      {SIGSEGV, false},  // a crash, which the movie playing in it caused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    Select(red_yellow_);
    ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
    const qint64 ended = player_.Page()->renderProcessPid();
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::kill(pid_t(ended), c.signal), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const qint64 now = player_.Page()->renderProcessPid();
          return now > 0 && now != ended;
        },
        kShowTimeoutMs));
    if (c.shown_again) {
      ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
      EXPECT_EQ(PixelsNear(Screen(), kMessageGrey), 0);
    } else {
      ASSERT_TRUE(WaitUntilFailureTextShows());
      EXPECT_EQ(PixelsNear(Screen(), kRed), 0);
    }
  }
}

TEST_F(WebPlayerTest, AClickInTheMovieLeavesTheClipboardAndTheKeysAlone) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("the user's text");
  if (clipboard->supportsSelection()) clipboard->setText("the user's pick", QClipboard::Selection);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  ASSERT_EQ(QApplication::focusWidget(), list_);
  // On a click the movie asks for its text on the clipboard, then turns
  // from blue to green.
  Select(WriteMovie("clipboard.swf",
                    pellucid::testing::ClipboardOnClickMovie("the movie's text", kBlue, kGreen)));
  ASSERT_TRUE(WaitUntilCovered(kBlue));
  ClickMovie();
  ASSERT_TRUE(WaitUntilCovered(kGreen));
  // A clipboard write travels from the page's process to the program's; one
  // asked for before the colour changed has arrived by now.
  QTest::qWait(1000);
  EXPECT_EQ(clipboard->text().toStdString(), "the user's text");
  if (clipboard->supportsSelection()) {
    EXPECT_EQ(clipboard->text(QClipboard::Selection).toStdString(), "the user's pick");
  }
  // Esc and Down stay the window's.
  EXPECT_EQ(QApplication::focusWidget(), list_);
}

TEST_F(WebPlayerTest, APageOverItsMemoryLimitIsReplacedBeforeTheNextMovie) {
  const struct {
    qint64 limit;
    bool replaced;
  } cases[] = {{1, true}, {pellucid::preview::kDefaultPageMemoryLimit, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    pellucid::preview::WebPlayer player({PELLUCID_PLAYER_DIR, "canvas", c.limit});
    player.PrepareIn(area_);
    auto select = [&](const std::filesystem::path& movie) {
      player.DestroyWindow();
      ASSERT_TRUE(player.CreateIn(area_));
      player.PutMovie(QString::fromStdString(movie.string()));
      player.SetZoomRect(0, 0, 8000, 6000);
    };
    select(red_yellow_);
    ASSERT_TRUE(WaitUntilShown(kRed, kYellow));
    const QWebEnginePage* first_page = player.Page();
    select(blue_green_);
    ASSERT_TRUE(WaitUntilShown(kBlue, kGreen));
    EXPECT_EQ(player.Page() != first_page, c.replaced);
  }
}

TEST_F(WebPlayerTest, AMovieThatTakesThePageOverItsLimitWhilePlayingIsStopped) {
  pellucid::preview::WebPlayerOptions options{PELLUCID_PLAYER_DIR, "canvas"};
  options.playing_memory_limit = 1;
  pellucid::preview::WebPlayer player(options);
  player.PrepareIn(area_);
  player.SetFailureText(kFailureText);
  ASSERT_TRUE(player.CreateIn(area_));
  player.PutMovie(QString::fromStdString(red_yellow_.string()));
  player.SetZoomRect(0, 0, 8000, 6000);
  ASSERT_TRUE(WaitUntilFailureTextShows());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  PreparePlayerPreviewBeforeApplication();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
