// The Qt pieces of the desktop program, run without a display
// (QT_QPA_PLATFORM=offscreen).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <thread>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/qt/ex_list_box.h"
#include "app/qt/folder_dialog.h"
#include "app/qt/play_at_start.h"
#include "app/qt/qt_message_boxes.h"
#include "app/qt/qt_text.h"
#include "app/qt/quillet_window.h"
#include "app/qt/widget_window.h"
#include "app/qt/window_gone_filter.h"
#include "lang/lang_catalog.h"
#include "sample/swf_writer.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/recording_message_boxes.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// Holds the one QApplication of the run. GoogleTest calls SetUp before the first test and TearDown
// after the last, so widgets made in the tests have an application alive around them.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A platform set from outside wins, which lets the tests run on a real display. The variable
    // has to be in place before the QApplication is built, since its constructor loads the
    // platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and the argv pointers for its whole life, so these
    // must outlive SetUp.
    static int argc = 1;
    static char name[] = "app_qt_tests";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete application_; }

 private:
  QApplication* application_ = nullptr;
};

// The variable exists to make the registration run during static initialisation, before the tests
// start. GoogleTest owns the environment and deletes it.
[[maybe_unused]] const auto* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QString Q(const char16_t* text) {
  return QString::fromUtf16(text);
}

// The language catalogue of the source tree, in English or built in.
class CatalogTest : public ::testing::Test {
 protected:
  // Makes `line` the whole text of the settings file and points the catalogue at it. An empty line
  // selects the built-in Chinese texts. The old source is forgotten first, so a test can switch
  // languages in a loop. Call it before building the widgets whose texts are checked.
  void UseLanguage(const char* line) {
    ForgetLangCatalogSource();
    const auto settings = settings_dir_.path() / "settings.ini";
    testing::ProjectorBuilder::WriteFile(
        settings, std::vector<uint8_t>(line, line + std::char_traits<char>::length(line)));
    // Appending an empty path leaves the folder with a trailing separator.
    SetLangCatalogSource(
        {std::filesystem::path(PELLUCID_SOURCE_DIR) / "", SettingsStore::AtFile(settings)});
  }
  // Runs before the members are destroyed, so the catalogue lets go of the settings file while its
  // folder still exists.
  ~CatalogTest() override { ForgetLangCatalogSource(); }

  testing::ScopedTempDir settings_dir_;
};

// --- CExListBox

TEST(ExListBoxTest, ScrollRangeGrowsToTheWidestItemEverAdded) {
  CExListBox list;
  list.resize(120, 200);
  list.show();
  EXPECT_EQ(list.maxExtent(), 0);
  list.AddItem("demo[0].swf");
  const int first = list.maxExtent();
  EXPECT_GT(first, 0);
  list.AddItem("a_very_long_movie_name[12].swf");
  const int widest = list.maxExtent();
  EXPECT_GT(widest, first);
  list.AddItem("b[1].swf");
  // A narrower item must not shrink the extent, which is a running maximum and not the width of
  // the latest item.
  EXPECT_EQ(list.maxExtent(), widest);
  const int range = list.horizontalScrollBar()->maximum();
  EXPECT_GT(range, 0);

  // Another file with short names: the range stays as wide.
  list.clear();
  list.AddItem("x[0].swf");
  // The list view lays out its items from the event loop, so the scroll range is read after a pass
  // of it.
  QApplication::processEvents();
  EXPECT_EQ(list.maxExtent(), widest);
  EXPECT_GE(list.horizontalScrollBar()->maximum(), range);
}

// Each item is as wide as its own text: a label longer than the first one's
// is not cut, and scrolling to the end shows its last character.
TEST(ExListBoxTest, LongLabelIsWholeAndScrollingReachesItsEnd) {
  CExListBox list;
  list.resize(120, 200);
  list.show();
  list.AddItem("d[0].swf");
  const QString long_label = Q(u"a_very_long_movie_name_that_goes_on[12].swf（已损坏）");
  list.AddItem(long_label);
  QApplication::processEvents();
  QListWidgetItem* item = list.item(1);
  const int text_width = list.fontMetrics().horizontalAdvance(long_label);
  // Strictly wider than the bare text, because the row also needs room for its margins.
  EXPECT_GT(list.visualItemRect(item).width(), text_width);
  list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
  QApplication::processEvents();
  const QRect rect = list.visualItemRect(item);
  EXPECT_LE(rect.right(), list.viewport()->width()) << "the end stays out of reach";
  // Together with the check above this leaves a narrow band for the end of the row. With a
  // viewport 116 pixels wide and an average character of 7, the right edge must fall between 95
  // and 116, so scrolling neither stops short nor runs far past the text.
  EXPECT_GE(rect.right(), list.viewport()->width() - list.fontMetrics().averageCharWidth() * 3);
}

// The hit test answers with a row number, which is then the key for the tooltip text; -1 stands
// for no row. The list is kept narrow so that the long name does not fit in it.
TEST(ExListBoxTest, TooltipIsTheFullTextOfTheNearestItem) {
  CExListBox list;
  list.resize(80, 300);
  list.show();
  EXPECT_EQ(list.OnToolHitTest({5, 5}), -1);  // empty: no tool
  const QString long_name = "a_very_long_movie_name[12].swf";
  list.AddItem("demo[0].swf");
  list.AddItem(long_name);
  const QRect second = list.visualItemRect(list.item(1));
  EXPECT_EQ(list.OnToolHitTest(second.center()), 1);
  EXPECT_EQ(list.OnToolHitTest({5, second.bottom() + 100}), 1);  // below the last item
  EXPECT_EQ(list.OnToolTipText(1), long_name);
}

// Asks the style where the box of a row lies, so the clicks land on it whatever style is in use.
// Without the check indicator feature the style would lay out the row as one that has no box. The
// list must be shown and filled beforehand.
QPoint CheckBoxCentre(CExListBox& list, int row) {
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.rect = list.visualItemRect(list.item(row));
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  return list.style()
      ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
      .center();
}

TEST(ExListBoxTest, CheckBoxClickTogglesWithoutMovingTheSelectionAndSpaceToggles) {
  CExListBox list;
  list.resize(200, 200);
  list.show();
  for (const char* name : {"a[0].swf", "a[1].swf"}) {
    list.item(list.AddItem(name))->setCheckState(Qt::Checked);
  }
  // Set before the counter is connected, so this first change of row is not counted.
  list.setCurrentRow(0);
  int selection_changes = 0;
  QObject::connect(&list, &QListWidget::currentRowChanged, [&] { ++selection_changes; });

  // Row 1 is clicked while row 0 is current, so a click that also selected would show up both in
  // the current row and in the counter.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CheckBoxCentre(list, 1));
  EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list.currentRow(), 0);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CheckBoxCentre(list, 1));
  EXPECT_EQ(list.currentRow(), 0);
  EXPECT_EQ(selection_changes, 0);

  // A click on the text selects.
  const QRect text = list.visualItemRect(list.item(1));
  // Five pixels in from the right edge of the row is well clear of the check box at its left.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {text.right() - 5, text.center().y()});
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_EQ(selection_changes, 1);

  // The state is read afresh because the double click above may have left the box either way;
  // Space has to flip whichever it is.
  const Qt::CheckState before = list.item(1)->checkState();
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_NE(list.item(1)->checkState(), before);
  EXPECT_EQ(list.currentRow(), 1);
}

// Reaching the list with the keyboard makes its first item current, and the
// window shows the current item's movie: that item is selected as well, so
// the highlight and the movie agree.
TEST(ExListBoxTest, KeyboardFocusSelectsTheItemItMakesCurrent) {
  QWidget window;
  // The line edit is created before the list, and Tab follows the order of creation, so one Tab
  // from here reaches the list.
  auto* before = new QLineEdit(&window);
  auto* list = new CExListBox(&window);
  list->move(0, 40);
  for (const char* name : {"a[0].swf", "a[1].swf"}) list->AddItem(name);
  window.show();
  window.activateWindow();
  // Qt reports no focus widget while no window of the application is active, so the focus checks
  // below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_TRUE(list->item(0)->isSelected());
  // Moving on must also deselect the first item, or two rows would be highlighted for one movie.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_TRUE(list->item(1)->isSelected());
  EXPECT_FALSE(list->item(0)->isSelected());
}

// --- CFolderDialog

TEST(FolderDialogTest, StatusTextIsShortenedTo35Characters) {
  // Thirty-five characters is the longest text left whole. With a 36th, the first 35 are kept and
  // three dots added, so the result is 38 long.
  const std::u16string exactly35(35, u'x');
  EXPECT_EQ(ShortenedStatusText(u""), u"");
  EXPECT_EQ(ShortenedStatusText(exactly35), exactly35);
  EXPECT_EQ(ShortenedStatusText(exactly35 + u"y"), exactly35 + u"...");
  EXPECT_EQ(ShortenedStatusText(u"/home/all users/application data/pellucid/out"),
            u"/home/all users/application data/pe...");
}

// A name of its own for the tests that open the dialog, with the language set-up of the catalogue
// fixture.
class FolderDialogRunTest : public CatalogTest {};

TEST_F(FolderDialogRunTest, ChoosingAFolderReturnsOkAndItsPathCancellingReturnsNothing) {
  UseLanguage("");
  testing::ScopedTempDir temp;
  const auto deep = temp.path() / "a folder with a rather long name" / "out";
  std::filesystem::create_directories(deep);
  const QString deep_path = QString::fromStdString(deep.string());

  CFolderDialog chooser;
  QString title, status;
  // DoModal blocks until the dialog closes, so the steps are queued beforehand and run inside the
  // dialog's own event loop. The captured locals stay valid because DoModal returns after the
  // steps have run.
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = chooser.dialog();
    title = dialog->windowTitle();
    dialog->setDirectory(QString::fromStdString(deep.parent_path().string()));
    dialog->selectFile(deep_path);
    // Raised by hand so that the status text is known to follow this very path when it is read on
    // the next line.
    emit dialog->currentChanged(deep_path);
    status = chooser.StatusText();
    // QFileDialog declares accept as protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_EQ(chooser.DoModal(), CFolderDialog::kIdOk);
  EXPECT_EQ(chooser.GetPath(), deep_path);
  EXPECT_EQ(title, Q(u"当前选择"));
  // The last two folder names with their separators already come to 37 characters, so the path is
  // over the limit wherever the temporary folder lies.
  EXPECT_EQ(status, deep_path.left(35) + "...");

  CFolderDialog cancelled;
  QTimer::singleShot(0, [&] { cancelled.dialog()->reject(); });
  EXPECT_EQ(cancelled.DoModal(), CFolderDialog::kIdCancel);
  EXPECT_TRUE(cancelled.GetPath().isEmpty());
}

// --- window-text translation over real widgets

class WidgetTranslationTest : public CatalogTest {};

// Covers the places where a widget keeps its text: window caption, group title, labels and buttons
// two levels down, and tab captions, which belong to the tab widget and not to its pages.
TEST_F(WidgetTranslationTest, WalkReachesNestedWidgetsTabsAndTheCaption) {
  UseLanguage("Lang.name=English (translated)\n");
  QWidget window;
  window.setWindowTitle(Q(u"关于"));
  auto* group = new QGroupBox(Q(u"压缩："), &window);
  auto* inner = new QWidget(group);
  auto* label = new QLabel(Q(u"文件版本："), inner);
  auto* button = new QPushButton(Q(u"提取"), inner);
  // The catalogue has no entry for a movie's name, so the walk must leave it as it is.
  auto* untranslated = new QLabel("demo[0].swf", inner);
  auto* tabs = new QTabWidget(&window);
  tabs->addTab(new QWidget, Q(u"储存至："));
  tabs->addTab(new QWidget, Q(u"确定"));
  auto* edit = new QLineEdit(&window);

  TranslateWidgetTree(&window);
  EXPECT_EQ(window.windowTitle(), "About");
  EXPECT_EQ(group->title(), "Compressed:");
  EXPECT_EQ(label->text(), "File version:");
  EXPECT_EQ(button->text(), "Extract");
  EXPECT_EQ(untranslated->text(), "demo[0].swf");
  EXPECT_EQ(tabs->tabText(0), "Save to:");
  EXPECT_EQ(tabs->tabText(1), "OK");
  EXPECT_TRUE(edit->text().isEmpty());
}

// --- the main window

class MainWindowTest : public CatalogTest {
 protected:
  // Writes a projector with a plain movie and then a compressed one, 32 bytes of padding after
  // each. The tests rely on this order and number: the list shows demo[0].swf and demo[1].swf, and
  // an import leaves three temporary files, the third for the compressed movie's stored bytes.
  std::filesystem::path WriteSample() {
    testing::ProjectorBuilder projector;
    for (const char* signature : {"FWS", "CWS"}) {
      SwfMovieSpec spec;
      spec.signature = signature;
      spec.shapes = {{{100, 900, 100, 900}, 200, 10, 10}};
      projector.Append(BuildSwfMovie(spec));
      projector.Pad(32);
    }
    const auto path = inputs_.path() / "demo.exe";
    projector.WriteTo(path);
    return path;
  }

  // Keeps the event loop running while it waits, so that the end of the import can reach the
  // window. It gives up after 500 waits of 10 ms, about five seconds.
  static void WaitWhileBusy(QuilletWindow& window) {
    for (int i = 0; i < 500 && window.workflow().busy(); ++i) QTest::qWait(10);
    ASSERT_FALSE(window.workflow().busy());
  }

  // Looks the widget up by object name and reads its text by kind. A name that is not found, or a
  // widget of another kind, gives an empty string, which fails a comparison with the expected text
  // instead of crashing.
  static QString Text(QuilletWindow& window, const char* name) {
    auto* widget = window.findChild<QWidget*>(name);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    return {};
  }

  testing::ScopedTempDir inputs_;
  // A folder apart from the inputs, so that counting its entries counts just what an import has
  // written and not the sample projector.
  testing::ScopedTempDir temp_;  // the temporary folder of the code under test
  testing::RecordingMessageBoxes boxes_;
};

TEST_F(MainWindowTest, BuiltInTextsAndEnglishFromTheShippedCatalogue) {
  struct Case {
    const char* settings;
    QString import, unknown, save_to, about, how_found;
  };
  const Case cases[] = {
      {"", Q(u"导入EXE文件"), Q(u"未知"), Q(u"储存至："), Q(u"关于"), Q(u"查找方式：")},
      {"Lang.name=English (translated)\n", "Import EXE file", "Unknown", "Save to:", "About",
       "How found:"},
  };
  for (const Case& c : cases) {
    // The language must be in force before the window is built and initialised, as the texts are
    // looked up along the way.
    UseLanguage(c.settings);
    QuilletWindow window;
    window.InitDialog();
    EXPECT_EQ(window.windowTitle(), "Velmora Pellucid");
    EXPECT_EQ(Text(window, "importButton"), c.import);
    EXPECT_EQ(Text(window, "saveToLabel"), c.save_to);
    for (const char* value : {"versionValue", "sizeValue", "compressionValue", "frameSizeValue",
                              "frameRateValue", "frameCountValue", "layoutValue"}) {
      EXPECT_EQ(Text(window, value), c.unknown) << value;
    }
    QStringList captions;
    // The captions share one object name and come back in the order they were created, so the last
    // one belongs to the layout value.
    for (const auto* caption : window.findChildren<QLabel*>("caption")) {
      captions << caption->text();
    }
    EXPECT_EQ(captions.size(), 7);
    EXPECT_EQ(captions.back(), c.how_found);
    auto* about = window.findChild<QAction*>("aboutAction");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), c.about);
    EXPECT_EQ(about->shortcut(), QKeySequence(QKeySequence::HelpContents));
    EXPECT_FALSE(window.findChild<QWidget*>("extractButton")->isEnabled());
  }
}

TEST_F(MainWindowTest, KeyboardOrderFollowsTheTemplate) {
  UseLanguage("");
  QuilletWindow window;
  const char* order[] = {"importButton", "movieList",        "outputFolder",
                         "browseButton", "exactCopiesCheck", "extractButton"};
  QWidget* widget = window.findChild<QWidget*>(order[0]);
  for (size_t i = 1; i < std::size(order); ++i) {
    // The focus chain also holds widgets that never take the keyboard, such as labels. These are
    // stepped over, and the next one that does must be the next name in the table.
    widget = widget->nextInFocusChain();
    while (widget->focusPolicy() == Qt::NoFocus) widget = widget->nextInFocusChain();
    EXPECT_EQ(widget->objectName(), order[i]);
  }
}

TEST_F(MainWindowTest, StartUpFileLoadsOffTheInterfaceThreadShowingProgress) {
  UseLanguage("");
  QuilletWindow window;
  // Has to come before show, which initialises the window and starts the import of this file.
  window.SetInitialFile(WriteSample());
  window.show();  // initialises
  EXPECT_TRUE(window.findChild<QProgressBar*>()->isVisibleTo(&window));
  EXPECT_FALSE(window.findChild<QWidget*>("importButton")->isEnabled());
  WaitWhileBusy(window);
  EXPECT_FALSE(window.findChild<QProgressBar*>()->isVisibleTo(&window));
  EXPECT_TRUE(window.findChild<QWidget*>("importButton")->isEnabled());
  ASSERT_EQ(window.list()->count(), 2);
  EXPECT_EQ(window.list()->item(0)->text(), "demo[0].swf");
  // Movies arrive checked, which is why the extract button can be used straight after the import.
  EXPECT_EQ(window.list()->item(1)->checkState(), Qt::Checked);
  EXPECT_TRUE(window.findChild<QWidget*>("extractButton")->isEnabled());
  EXPECT_EQ(temp_.Entries().size(), 3u);  // the compressed movie's stored bytes too

  // Selecting with the keyboard shows the facts.
  window.list()->setFocus();
  QTest::keyClick(window.list(), Qt::Key_Down);
  EXPECT_EQ(Text(window, "versionValue"), "8.0");
  // The sample leaves version and frame at the defaults of its spec, and these are the values they
  // are shown as.
  EXPECT_EQ(Text(window, "frameSizeValue"), "550x400");
}

// The keyboard starts in the list, and an import that found movies leaves
// it there, whatever was clicked to start it; one that found none gives it
// back.
TEST_F(MainWindowTest, KeyboardFocusStartsInTheListAndGoesToTheMoviesAfterAnImport) {
  UseLanguage("");
  QuilletWindow window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), window.list());
  boxes_.answer = MessageAnswer::kOk;
  const std::filesystem::path inputs[] = {WriteSample(), inputs_.path() / "nothing.exe"};
  std::ofstream(inputs[1]) << "no movie here";
  const char* focused_after[] = {"movieList", "importButton"};
  for (size_t i = 0; i < std::size(inputs); ++i) {
    QWidget* import = window.findChild<QWidget*>("importButton");
    import->setFocus();
    // A drop starts the import without a click on the button, so the focus set above is the sole
    // reason for the button to have it.
    window.workflow().OnDropFiles({inputs[i]});
    ASSERT_TRUE(window.workflow().busy());
    // Disabling a widget takes the focus from it, so the window has to put the focus somewhere
    // once the import ends.
    EXPECT_NE(QApplication::focusWidget(), import);  // disabled while busy
    WaitWhileBusy(window);
    // One more pass of the event loop lets a focus change still queued at the end of the import
    // take effect before it is read.
    QTest::qWait(0);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), focused_after[i]) << inputs[i];
  }
}

TEST_F(MainWindowTest, EnterDoesNothingAndEveryWayOfClosingRemovesTheTemporaryFiles) {
  UseLanguage("");
  const auto sample = WriteSample();
  // Esc, the close box (a close event), the window going away, and its
  // native window destroyed by another X client.
  const std::function<void(QuilletWindow&)> ways[] = {
      [](QuilletWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); },
      [](QuilletWindow& w) { w.close(); },
      [](QuilletWindow&) {},
      [](QuilletWindow& w) {
        // A hand-made X event stands in for the server's notice that the window is gone. It
        // carries the window's own id, and a zero id means that there is no native window to name.
        xcb_destroy_notify_event_t gone{};
        gone.response_type = XCB_DESTROY_NOTIFY;
        gone.event = gone.window = xcb_window_t(w.internalWinId());
        ASSERT_NE(gone.window, 0u);
        WindowGoneFilter filter;
        // False passes the event on, so Qt still gets to see it.
        EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &gone, nullptr));
        // The filter need not close the window within the call, so the test runs the event loop
        // for up to five seconds until it is hidden.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
      },
  };
  for (const auto& close_it : ways) {
    {
      // The window lives in an inner scope so that its destructor has run before the folder is
      // checked. For the way that does nothing, this destructor is what must remove the files.
      QuilletWindow window;
      window.SetInitialFile(sample);
      window.show();
      WaitWhileBusy(window);
      ASSERT_EQ(temp_.Entries().size(), 3u);
      // Enter is tried on the window and then on the focused extract button. Neither may close the
      // window or bring up a message box.
      QTest::keyClick(&window, Qt::Key_Return);
      window.findChild<QWidget*>("extractButton")->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_TRUE(window.isVisible());
      EXPECT_TRUE(boxes_.shown.empty());
      close_it(window);
    }
    EXPECT_TRUE(temp_.Entries().empty());
  }
}

// The language button offers every language by its own name; a choice is
// saved as Lang.name and speaks at once in the window, its menus and the
// toolkit's own texts.
TEST_F(MainWindowTest, LanguageChosenInTheWindowIsSavedAndSpokenAtOnce) {
  UseLanguage("");
  // The same file that the catalogue reads, so a choice saved by the window is what the catalogue
  // finds there.
  const auto settings = settings_dir_.path() / "settings.ini";
  QuilletWindow window;
  window.SetSettings(SettingsStore::AtFile(settings));
  window.InitDialog();
  auto* button = window.findChild<QToolButton*>("languageButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), Q(u"中文（内置）"));
  const QList<QAction*> choices = button->menu()->actions();
  ASSERT_EQ(choices.size(), 2);
  EXPECT_EQ(choices[1]->text(), "English (translated)");

  // Qt's own translations may not be installed, and the check of the toolkit's texts is skipped
  // then.
  const bool has_toolkit_texts =
      QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm");
  // Goes to English first and then back, so both directions are tested on one living window. The
  // setting saved for the built-in texts is the word English, which differs from the caption on
  // the button.
  const struct {
    int index;
    QString import, unknown, about, button, setting;
  } cases[] = {
      {1, "Import EXE file", "Unknown", "About", "English (translated)", "English (translated)"},
      {0, Q(u"导入EXE文件"), Q(u"未知"), Q(u"关于"), Q(u"中文（内置）"), "English"},
  };
  for (const auto& c : cases) {
    // The actions are fetched from the menu again in each round, so no pointer to one is kept
    // across a change of language.
    button->menu()->actions()[c.index]->trigger();
    EXPECT_EQ(Text(window, "importButton"), c.import);
    EXPECT_EQ(Text(window, "versionValue"), c.unknown);
    EXPECT_EQ(window.findChild<QAction*>("aboutAction")->text(), c.about);
    EXPECT_EQ(button->text(), c.button);
    EXPECT_EQ(window.windowTitle(), "Velmora Pellucid");
    // A store opened anew on the file shows that the choice was saved and not just held by the
    // window.
    EXPECT_EQ(SettingsStore::AtFile(settings).GetString(u"", u"Lang.name", u""),
              ToUtf16(c.setting));
    // The toolkit's dialogs speak the same language.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    if (has_toolkit_texts) {
      // The text must be the English word for the English choice and something else for the
      // built-in one.
      EXPECT_EQ(cancel == "Cancel", c.index == 1) << cancel.toStdString();
    }
  }
}

// The window opens big enough for a 640 x 480 movie and comes back at the
// size and place it had when it was closed.
TEST_F(MainWindowTest, WindowRemembersItsSize) {
  UseLanguage("");
  const auto settings = settings_dir_.path() / "settings.ini";
  {
    QuilletWindow window;
    window.SetSettings(SettingsStore::AtFile(settings));
    window.show();
    // As big as that takes, or as the screen allows.
    const QSize preview = window.findChild<QWidget*>("previewArea")->size();
    const QSize screen = window.screen()->availableSize();
    // On a screen too small for the movie and the controls around it, a window as wide as the
    // screen is enough; the same goes for the height.
    EXPECT_TRUE(preview.width() >= 640 || window.width() == screen.width()) << preview.width();
    EXPECT_TRUE(preview.height() >= 480 || window.height() == screen.height()) << preview.height();
    window.resize(1000, 720);
    // Closing is the point where the size is saved, before the window is destroyed at the end of
    // the scope.
    window.close();
  }
  QuilletWindow window;
  window.SetSettings(SettingsStore::AtFile(settings));
  // The window has not been shown yet, so the saved size must already be applied when the settings
  // are handed over.
  EXPECT_EQ(window.size(), QSize(1000, 720));
}

// `--play` reads its file where nothing could cancel the read: anything
// but a regular file is left to the main window, which says why.
TEST_F(MainWindowTest, PlayAtStartLeavesWhatIsNoRegularFileToTheWindowAtOnce) {
  const auto fifo = inputs_.path() / "pipe.exe";  // no writer ever comes
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A pipe, a folder and a missing file. Opening a pipe to read waits for a writer, so the test
  // would hang here if the pipe were opened.
  for (const auto& input : {fifo, inputs_.path(), inputs_.path() / "missing.exe"}) {
    EXPECT_EQ(PlayMainMovie(input), PlayOutcome::kNoMovie) << input;
  }
}

// The open dialog starts in the last projector's folder and opens a file
// whose name has no dot, as it is named.
TEST_F(MainWindowTest, OpenDialogOpensAFileWithoutADot) {
  UseLanguage("");
  const auto noext = inputs_.path() / "noext";
  testing::ProjectorBuilder::WriteFile(noext, {'x'});
  QuilletWindow window;
  QString started_in;
  QStringList filters;
  // AskOpenFile blocks in its dialog, so the dialog is driven by a queued step that finds it as
  // the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    started_in = dialog->directory().absolutePath();
    filters = dialog->nameFilters();
    dialog->selectFile(QStringLiteral("noext"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const auto chosen = window.AskOpenFile(inputs_.path());
  EXPECT_EQ(started_in.toStdString(), inputs_.path().string());
  ASSERT_TRUE(chosen.has_value());
  // The path must come back exactly as named, with no extension added.
  EXPECT_EQ(*chosen, noext);
  // The filters are named in the window's language, projectors first.
  EXPECT_EQ(filters, QStringList({Q(u"放映文件（.exe、.app、.zip 及无扩展名的文件） (*)"), Q(u"所有文件 (*)")}));
}

// A close during an import cancels it: the window goes at once, the
// temporary files once the scan is back, whether the window stays or is
// destroyed in the meantime.
TEST_F(MainWindowTest, CloseDuringAnImportCancelsItAndTheWindowGoesAtOnce) {
  UseLanguage("");
  const auto sample = WriteSample();
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed);
    // Held by pointer so that the window can be destroyed at a chosen moment, before the folder is
    // checked.
    auto window = std::make_unique<QuilletWindow>();
    window->SetInitialFile(sample);
    window->show();
    // The close has to meet a running import, or there would be nothing to cancel.
    ASSERT_TRUE(window->workflow().busy());
    window->close();
    EXPECT_FALSE(window->isVisible());
    if (destroyed) {
      // The folder is checked right after this with no event loop in between, so the files must be
      // gone by the time the destructor returns.
      window.reset();
    } else {
      WaitWhileBusy(*window);
      // A cancelled import must not fill the list when the scan comes back.
      EXPECT_TRUE(window->list()->count() == 0);
    }
    EXPECT_TRUE(temp_.Entries().empty());
  }
}

// --- QtMessageBoxes

// A box asked for on another thread than the interface's stops a debug
// build at once, rather than racing the interface.
TEST(QtMessageBoxesDeathTest, ABoxAskedForOffTheInterfaceThreadStopsADebugBuild) {
#if defined(QT_NO_DEBUG)
  GTEST_SKIP() << "the check is made in debug builds only";
#else
  // In this style the child process runs the test from the start instead of going on from a fork,
  // which suits a process that may already have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QtMessageBoxes boxes(QStringLiteral("Pellucid"));
  const auto show = [&boxes] { boxes.Show(u"text", MessageButtons::kOk, MessageIcon::kWarning); };
  // The thread is started within the statement, so it exists in the child process alone. The join
  // keeps that child waiting until the check ends it, and the pattern is matched against its error
  // output.
  EXPECT_DEATH(std::thread(show).join(), "user-interface thread only");
#endif
}

}  // namespace
}  // namespace pellucid
