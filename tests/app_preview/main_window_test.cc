// The main window with the real player, as a new user meets it: opened
// without a file, then given a projector. Its first movie must play, as
// it does when the projector is named at start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>

#include "app/preview/web_player.h"
#include "app/qt/quillet_window.h"
#include "lang/lang_catalog.h"
#include "platform/settings_store.h"
#include "tests/app_preview/preview_test_support.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/recording_message_boxes.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::PixelsNear;
using testing::RunEventsUntil;

constexpr int kShowTimeoutMs = 180000;
const QColor kRed(0xD0, 0x30, 0x30), kYellow(0xF0, 0xD0, 0x20);

class MainWindowWithPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo::exists(QString(PELLUCID_PLAYER_DIR) + "/ruffle.js")) {
      GTEST_SKIP() << "the player's files were not fetched into " << PELLUCID_PLAYER_DIR;
    }
    testing::ProjectorBuilder::WriteFile(settings_.path() / "settings.ini", {});
    SetLangCatalogSource({std::filesystem::path(PELLUCID_SOURCE_DIR) / "",
                          SettingsStore::AtFile(settings_.path() / "settings.ini")});
    testing::ProjectorBuilder projector;
    projector.Append(testing::TwoRectangleMovie("FWS", kRed, kYellow));
    projector.Pad(32);
    projector_ = inputs_.path() / "game.exe";
    projector.WriteTo(projector_);
  }
  void TearDown() override { ForgetLangCatalogSource(); }

  testing::ScopedTempDir settings_, inputs_, temp_;
  testing::RecordingMessageBoxes boxes_;
  std::filesystem::path projector_;
};

TEST_F(MainWindowWithPlayerTest, FirstMovieOfAProjectorDroppedOnAnEmptyWindowPlays) {
  auto* player = new preview::WebPlayer({PELLUCID_PLAYER_DIR, "canvas"});
  QuilletWindow window{std::unique_ptr<CShockwaveflash1>(player)};
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The player warms up unseen, as it does while a user looks for a file.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        bool ready = false, answered = false;
        player->Page()->runJavaScript(
            "document.querySelector('ruffle-player')?.ruffle().readyState >= 1",
            [&](const QVariant& value) {
              ready = value.toBool();
              answered = true;
            });
        return QTest::qWaitFor([&] { return answered; }, 5000) && ready;
      },
      kShowTimeoutMs));
  window.workflow().OnDropFiles({projector_});
  QWidget* area = window.findChild<QWidget*>("previewArea");
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        const QImage screen = area->grab().toImage();
        return PixelsNear(screen, kRed) > 5000 && PixelsNear(screen, kYellow) > 5000;
      },
      kShowTimeoutMs));
  // A movie taken for one that cannot be played is replaced within its
  // first frames; it must still be there well after them.
  QWebEnginePage* page = player->Page();
  QTest::qWait(1500);
  EXPECT_EQ(player->Page(), page) << "the page was replaced";
  EXPECT_FALSE(page->title().startsWith("failed")) << page->title().toStdString();
  EXPECT_GT(PixelsNear(area->grab().toImage(), kRed), 5000);
  EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
}  // namespace pellucid
