// Test helper: a QuilletView that keeps the window's state in plain members
// and records what the workflow did. Background work runs when the test says
// so (RunPendingWork), or at once when `run_work_at_once` is set.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/workflow/quillet_view.h"

namespace pellucid::testing {

// The queries answer from the same public members the workflow's calls write, so a test can
// prepare a state before a step and inspect it afterwards.
class RecordingView final : public QuilletView {
 public:
  struct Item {
    std::u16string text;
    int data = -1;
    bool checked = false;
  };
  struct Box {
    std::u16string text;
    MessageButtons buttons;
    MessageIcon icon;
  };

  // The list.
  int ListCount() const override { return static_cast<int>(items.size()); }
  // The index must name an existing item. The selection is kept as a number and dropped to -1 only
  // when it falls past the end: with three items and selection 2, deleting one leaves a count of
  // 2, so it is reset.
  void ListDeleteItem(int index) override {
    items.erase(items.begin() + index);
    if (selection >= ListCount()) selection = -1;
  }
  int ListAddItem(std::u16string_view text) override {
    // Lets a test drive the caller's path for a failed add: the list stays as it was and -1 comes
    // back instead of an index.
    if (refuse_items) return -1;
    items.push_back({std::u16string(text)});
    return ListCount() - 1;
  }
  // at() throws on an index outside the list, so a wrong index from the workflow fails the test
  // instead of touching other memory.
  void ListSetItemData(int index, int record) override { items.at(index).data = record; }
  int ListGetItemData(int index) const override { return items.at(index).data; }
  void ListSetCheck(int index, bool checked) override { items.at(index).checked = checked; }
  bool ListGetCheck(int index) const override { return items.at(index).checked; }
  int ListGetCurSel() const override { return selection; }
  void ListSetCurSel(int index) override { selection = index; }
  std::u16string ListGetText(int index) const override { return items.at(index).text; }
  void ListSetText(int index, std::u16string_view text) override { items.at(index).text = text; }

  void SetControlText(Control control, std::u16string_view text) override {
    texts[control] = std::u16string(text);
  }
  std::u16string GetControlText(Control control) const override {
    // find() rather than operator[], which would insert and so cannot be used in a const method. A
    // control never written reads as empty text.
    auto it = texts.find(control);
    return it == texts.end() ? std::u16string() : it->second;
  }
  void EnableControl(Control control, bool is_enabled) override { enabled[control] = is_enabled; }
  void SetControlCheck(Control control, bool checked) override { checks[control] = checked; }
  bool GetControlCheck(Control control) const override {
    auto it = checks.find(control);
    return it != checks.end() && it->second;
  }

  MessageAnswer ShowMessage(std::u16string_view text, MessageButtons buttons,
                            MessageIcon icon) override {
    // Through the process-wide boxes, which the tests record and answer.
    items_at_message.push_back(items.size());
    // The count above is taken first, so it shows the list as it was before the answer could
    // change anything.
    return GetMessageBoxes().Show(text, buttons, icon);
  }
  std::optional<std::filesystem::path> AskOpenFile(const std::filesystem::path& start) override {
    open_started_in = start;
    // Left unset, this gives back an empty optional, as when no file was chosen.
    return file_to_open;
  }
  std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path& start) override {
    chooser_started_at = start;
    return folder_to_choose;
  }
  void ShowAbout() override { ++about_shown; }
  void AddAboutCommand(std::u16string_view text) override { about_command = text; }
  void TranslateWindowTexts() override { ++translations; }
  void SetLanguageChoices(const std::vector<std::u16string>& names, int current) override {
    language_names = names;
    current_language = current;
  }
  void UseLanguage(std::u16string_view locale, std::u16string_view application_name) override {
    toolkit_locale = locale;
    caption = application_name;
  }

  bool PreviewHasWindow() const override { return preview_open; }
  void PreviewDestroy() override {
    preview_open = false;
    preview_calls.push_back("destroy");
  }
  void PreviewCreate() override {
    preview_open = true;
    // All preview calls go into one list, so a test can check their order across the different
    // methods as well as their arguments.
    preview_calls.push_back("create");
  }
  void PreviewPutMovie(const std::filesystem::path& movie) override {
    preview_calls.push_back("movie " + movie.string());
  }
  void PreviewPutBackgroundColor(uint32_t rgb) override {
    // Recorded in decimal: 0xFF0000 becomes "background 16711680".
    preview_calls.push_back("background " + std::to_string(rgb));
  }
  void PreviewSetZoomRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
    preview_calls.push_back("zoom " + std::to_string(l) + " " + std::to_string(t) + " " +
                            std::to_string(r) + " " + std::to_string(b));
  }
  void PreviewSetFailureText(std::u16string_view text) override { preview_failure_text = text; }
  void PlayMovie(const PlayChoice& choice) override {
    played.push_back(
        {choice.movie, choice.label, choice.size.width, choice.size.height, choice.folder});
  }

  void SetBusy(bool is_busy, std::u16string_view status) override {
    busy = is_busy;
    busy_status = status;
  }
  void SetProgress(uint64_t done, uint64_t total, std::u16string_view status) override {
    progress.push_back({done, total, std::u16string(status)});
  }
  // Posted tasks wait for RunPostedTasks; the work they report on is done
  // on the test's own thread.
  void PostToWindow(std::function<void()> task) override { posted.push_back(std::move(task)); }
  void RunPostedTasks() {
    // The queue is moved out before anything runs, so a task that posts another adds it to the
    // emptied `posted`, where it waits for the next call, and cannot disturb the loop below.
    auto tasks = std::move(posted);
    posted.clear();
    for (auto& task : tasks) task();
  }
  // With `run_work_at_once` set, both `work` and `done` have run by the time this returns.
  // Otherwise the job stays in `pending` until the test calls RunPendingWork.
  void RunInBackground(std::function<void()> work, std::function<void()> done) override {
    pending.push_back({std::move(work), std::move(done)});
    if (run_work_at_once) RunPendingWork();
  }
  void RunPendingWork() {
    // Jobs run oldest first, and one queued by a running job is also run before this returns.
    while (!pending.empty()) {
      auto job = std::move(pending.front());
      // Taken off the queue before it runs, because the job may call RunInBackground and so enter
      // this method again, which must not find the same job.
      pending.erase(pending.begin());
      job.first();
      // What the work posted is delivered before `done`, so progress reports arrive ahead of the
      // completion. Tasks posted by `done` itself wait for the next job or for RunPostedTasks.
      RunPostedTasks();
      job.second();
    }
  }
  void EndWindow() override { ++ended; }

  FileSystem& Files() override { return *files; }

  std::vector<Item> items;
  // How many items the list held when each message was shown.
  std::vector<size_t> items_at_message;
  int selection = -1;
  bool refuse_items = false;
  std::map<Control, std::u16string> texts;
  // Holds only the controls the workflow has enabled or disabled; a missing entry means it was
  // never told either.
  std::map<Control, bool> enabled;
  std::map<Control, bool> checks;
  std::optional<std::filesystem::path> file_to_open;
  std::optional<std::filesystem::path> folder_to_choose;
  std::filesystem::path open_started_in;
  std::filesystem::path chooser_started_at;
  std::vector<std::u16string> language_names;
  int current_language = -1;
  std::u16string toolkit_locale;
  std::u16string caption;
  struct Progress {
    uint64_t done, total;
    std::u16string status;
  };
  std::vector<Progress> progress;
  std::vector<std::function<void()>> posted;
  int about_shown = 0;
  std::u16string about_command;
  int translations = 0;
  bool preview_open = false;
  std::vector<std::string> preview_calls;
  std::u16string preview_failure_text;
  struct Played {
    std::filesystem::path movie;
    std::u16string label;
    int width_px = 0, height_px = 0;
    std::filesystem::path folder;
  };
  std::vector<Played> played;
  bool busy = false;
  std::u16string busy_status;
  bool run_work_at_once = true;
  // Each pair holds the work first and its completion second.
  std::vector<std::pair<std::function<void()>, std::function<void()>>> pending;
  int ended = 0;
  // Not owned. A test may point it at another file system, which must outlive its use here;
  // Files() dereferences it, so it must not be null.
  FileSystem* files = &RealFileSystem();
};

}  // namespace pellucid::testing
