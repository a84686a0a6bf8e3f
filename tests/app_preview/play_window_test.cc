// The play window: the movie at its own size with the keyboard, Esc and F11
// the window's, and the files next to the movie readable only inside its
// folder.
#include "app/preview/play_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>

#include "app/preview/preview_scheme.h"
#include "app/preview/web_player.h"
#include "tests/app_preview/preview_test_support.h"
#include "tests/app_preview/scripted_movies.h"
#include "tests/testing/scoped_temp_dir.h"

namespace {

using pellucid::preview::ContainedSideFile;
using pellucid::preview::PlayWindow;
using pellucid::preview::PlayWindowSize;
using pellucid::testing::PixelsNear;
using pellucid::testing::RunEventsUntil;

constexpr int kShowTimeoutMs = 180000;  // as in the preview's tests
const QColor kBlue(0x20, 0x60, 0xC0), kGreen(0x30, 0xA0, 0x40);

// The smaller of the two ratios decides, and it never enlarges. For 1600x1200 in 1280x900 they are
// 0.8 and 0.75, which gives 1200x900; for 2000x500 in 1000x1000 they are 0.5 and 2, which gives
// 1000x250.
TEST(PlayWindowSize, TheMoviesSizeScaledDownToFitKeepingItsShape) {
  const struct {
    QSize movie, available, window;
  } cases[] = {
      {{400, 300}, {1280, 900}, {400, 300}},
      {{1600, 1200}, {1280, 900}, {1200, 900}},
      {{2000, 500}, {1000, 1000}, {1000, 250}},
      {{0, 0}, {1280, 900}, {550, 400}},  // no size in the movie
      {{400, 300}, {0, 0}, {400, 300}},   // no screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayWindowSize(c.movie, c.available), c.window)
        << c.movie.width() << "x" << c.movie.height();
  }
}

// The rules of the file system side are the platform's (OpenSideFile);
// here, the kinds of file a movie loads, and that the rules apply.
TEST(ContainedSideFile, OnlyFilesOfTheFolderThatMoviesLoad) {
  pellucid::testing::ScopedTempDir dir;
  const QString root = QString::fromStdString(dir.path().string());
  const QString folder = root + "/game", outside = root + "/outside";
  for (const QString& path : {folder + "/sub", outside}) QDir().mkpath(path);
  // Every file gets the same bytes, so the differing outcomes below come from name and place, not
  // content.
  for (const QString& name : {folder + "/level2.swf", folder + "/data.xml", folder + "/notes.doc",
                              folder + "/sub/picture.PNG", outside + "/secret.swf"}) {
    pellucid::testing::WriteFile(name.toStdString(), {0x46, 0x57, 0x53});
  }
  ASSERT_EQ(::symlink((outside + "/secret.swf").toUtf8(), (folder + "/out.swf").toUtf8()), 0);
  // A relative target is resolved from the link's own folder, so this one points at the notes.doc
  // beside it.
  ASSERT_EQ(::symlink("notes.doc", (folder + "/renamed.swf").toUtf8()), 0);
  // A hard link has no target to resolve: its path lies wholly inside the folder, so comparing
  // paths alone would not refuse it.
  ASSERT_EQ(::link((outside + "/secret.swf").toUtf8(), (folder + "/hard.swf").toUtf8()), 0);
  const struct {
    const char* relative;
    bool served;
  } cases[] = {
      {"level2.swf", true},
      {"data.xml", true},
      {"sub/picture.PNG", true},
      {"notes.doc", false},    // a kind of file movies do not load
      {"renamed.swf", false},  // a link, even to a file inside
      {"out.swf", false},
      {"hard.swf", false},
      {"../outside/secret.swf", false},
      {"missing.swf", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const pellucid::SideFile file = ContainedSideFile(folder, c.relative);
    EXPECT_EQ(file.refusal == pellucid::SideFileRefusal::kNone, c.served) << c.relative;
  }
  // Without a folder nothing is served, not even a name accepted above.
  EXPECT_NE(ContainedSideFile({}, "level2.swf").refusal, pellucid::SideFileRefusal::kNone);
}

class PlayWindowTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so the tests may rely on the files written
  // below.
  void SetUp() override {
    if (!QFileInfo::exists(QString(PELLUCID_PLAYER_DIR) + "/ruffle.js")) {
      GTEST_SKIP() << "the player's files were not fetched into " << PELLUCID_PLAYER_DIR;
    }
    folder_ = QString::fromStdString(dir_.path().string());
    movie_ = folder_ + "/keys.swf";
    pellucid::testing::WriteFile(movie_.toStdString(),
                                 pellucid::testing::KeyPressMovie(kBlue, kGreen));
    pellucid::testing::WriteFile((folder_ + "/level2.swf").toStdString(), {0x46, 0x57, 0x53});
    pellucid::testing::WriteFile((folder_ + "/.hidden.swf").toStdString(), {0x46, 0x57, 0x53});
  }

  // The fixture does not delete the window: its parent does, or the window itself once closed.
  // Activation is requested because the key tests need the focus.
  PlayWindow* Open(QWidget* parent) {
    window_ = new PlayWindow({movie_, "keys.swf", 400, 300, folder_, "cannot play"},
                             PELLUCID_PLAYER_DIR, parent);
    window_->show();
    window_->activateWindow();
    return window_;
  }

  // Waits until more than half of the window is near `colour`: above 60000 pixels at 400x300. A
  // window that has gone counts as not covered.
  bool WaitUntilCovered(QColor colour) {
    return RunEventsUntil(
        [&] {
          return window_ && PixelsNear(window_->grab().toImage(), colour) >
                                window_->width() * window_->height() / 2;
        },
        kShowTimeoutMs);
  }

  // The script's result arrives through a callback, so events are run until it does. On a timeout
  // the result stays invalid and reads as an empty string, which matches neither expected outcome.
  QVariant RunInPage(const QString& script) {
    QVariant result;
    bool done = false;
    window_->Player().Page()->runJavaScript(script, [&](const QVariant& value) {
      result = value;
      done = true;
    });
    EXPECT_TRUE(RunEventsUntil([&] { return done; }, kShowTimeoutMs));
    return result;
  }

  pellucid::testing::ScopedTempDir dir_;
  QString folder_, movie_;
  // Becomes null when the window is destroyed, which is how the tests see that it closed.
  QPointer<PlayWindow> window_;
};

TEST_F(PlayWindowTest, TheMovieHasTheKeysAndReadsOnlyItsFolder) {
  QWidget owner;
  Open(&owner);
  EXPECT_EQ(window_->size(), QSize(400, 300));
  EXPECT_EQ(window_->windowTitle(), "keys.swf");
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  // Blue shows that the movie is running; a key sent before that could be lost.
  ASSERT_TRUE(WaitUntilCovered(kBlue));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->window(), window_.data());
  // Sent to whatever holds the focus, without a click first, so green proves that the movie gets
  // the keys as soon as the window opens.
  QTest::keyClick(focus, Qt::Key_A);
  ASSERT_TRUE(WaitUntilCovered(kGreen));

  // The request is synchronous, so the script can return its outcome directly. A status other than
  // 200 and a thrown error both count as refused.
  const QString probe =
      "(() => { const r = new XMLHttpRequest(); r.open('GET', '%1', false);"
      " try { r.send(); return r.status === 200 ? 'read' : 'refused'; }"
      " catch (e) { return 'refused'; } })()";
  // The climb out of the folder is tried plainly, with encoded dots (%2e) and with encoded slashes
  // (%2f), and a double slash tries an absolute path.
  const struct {
    const char* url;
    const char* outcome;
  } cases[] = {
      {"pellucid://player/folder/level2.swf", "read"},
      // A NetStream or Sound load names its file relative to the page.
      {"pellucid://player/level2.swf", "read"},
      {"pellucid://player/.hidden.swf", "refused"},
      {"pellucid://player/folder/../../etc/passwd", "refused"},
      {"pellucid://player/folder/%2e%2e/%2e%2e/etc/passwd", "refused"},
      {"pellucid://player/folder/..%2f..%2fetc%2fpasswd", "refused"},
      {"pellucid://player/folder//etc/passwd", "refused"},
  };
  for (const auto& c : cases) {
    // One arg() call replaces %1 and does not scan the inserted text again, so the %2e and %2f in
    // the addresses survive.
    EXPECT_EQ(RunInPage(QString(probe).arg(c.url)).toString().toStdString(), c.outcome) << c.url;
  }
}

TEST_F(PlayWindowTest, F11SwitchesFullScreenEscLeavesItThenCloses) {
  QWidget owner;
  Open(&owner);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  auto press = [&](Qt::Key key) {
    // Looked up at each press, since switching full screen may move the focus; the window itself
    // is the fallback.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window_.data(), key);
  };
  press(Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->isFullScreen(); }));
  press(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isFullScreen(); }));
  // The first Esc must only leave full screen. The next press may need the window, so a null
  // pointer stops the test here.
  ASSERT_FALSE(window_.isNull());
  press(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isNull(); }));  // closed and deleted
}

TEST_F(PlayWindowTest, ClosingItsOwnerClosesIt) {
  // On the heap, so that the test can destroy it while the play window is open.
  auto* owner = new QWidget;
  Open(owner);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
  delete owner;
  // Deleting a parent deletes its children at once, so no events need to run before this check.
  EXPECT_TRUE(window_.isNull());
}

}  // namespace
