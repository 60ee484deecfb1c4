// The main window as the book window sees it.
#include "shell/book_host.h"

#include "shell/main_window.h"
#include "sources/web_fetch.h"
#include "windows/controls/window_util.h"

namespace yomira {

// Named (not file-local): the main window lets it reach the lists it keeps.
class MainBookHost : public BookHost {
 public:
  // Keeps only a reference to the main window, so the host holds no state of its own and must not
  // outlive the form.
  explicit MainBookHost(TForm1& f) : f_(f) {}

  // Each getter reads the main window's session at the time of the call, so the book window sees
  // current values rather than ones fixed when the host was made.
  const FileItemList& RecentFiles() override { return f_.session_.RecentFiles; }
  const ToolItemList& Filters() override { return f_.session_.Filters; }
  const TYomiraOption& Option() override { return f_.session_.option(); }
  bool DocumentLoaded() override { return f_.session_.state().documentLoaded; }
  bool LaidOut() override { return f_.session_.state().laidOut; }
  void SetPendingRate(int rate) override { f_.session_.SetPendingRate(rate); }
  int ActiveFilter() override { return f_.session_.ActiveFilter; }
  QRect BookRect() override { return f_.session_.BookRect; }
  // Writes straight into the session, so the next BookRect call returns this rectangle.
  void SetBookRect(const QRect& rect) override { f_.session_.BookRect = rect; }
  bool BookRectSaved() override { return f_.session_.BookRectSaved; }
  QWidget* MainWindow() override { return &f_; }
  std::string DataFolder() override { return f_.dataFolder(); }
  ShellEnv& Env() override { return f_.env(); }
  ActionCatalogue& Actions() override { return f_.actions(); }
  const ReaderOptions& CheckOptions() override { return f_.session_.options; }
  // field points at one bool member of ReaderOptions, so this single method sets any of them; the
  // main window's actions are passed along with the options.
  void SetCheckOption(bool ReaderOptions::*field, bool on) override {
    SetReaderOption(f_.session_.options, field, on, f_.actions_);
  }
  bool MainActive() override { return f_.isActiveWindow(); }

  void OpenFileItem(const TFileItem& item, bool force, int filter, int charCode, bool keepBookSel,
                    bool rebuild) override {
    f_.sources().OpenFileItem(item, force, filter, charCode, keepBookSel, rebuild);
  }
  bool OpenUrl(const std::string& url, int rate) override { return f_.OpenUrl(url, rate); }
  void ReopenCurrent(bool force, int filter) override { f_.sources().ReopenCurrent(force, filter); }
  bool RunFilter(TFileItem& item, std::vector<std::string>& lines, int& codePage, bool isHtml, bool showErrors,
                 int index) override {
    // With no runner set, this returns false and leaves lines and codePage as they were.
    const auto& run = f_.sources().RunFilter;
    return run && run(item, lines, codePage, isHtml, showErrors, index);
  }
  // Lets a caller tell a missing runner from one that failed, since RunFilter returns false for
  // both.
  bool HasFilterRunner() override { return static_cast<bool>(f_.sources().RunFilter); }
  std::string HostOfUrl(const std::string& url) override { return WebFetch::HostOfUrl(url); }
  void EnableActions(bool main, bool book) override { f_.EnableActions(main, book); }
  void SetStayOnTop(QWidget* window, bool on) override { yomira::SetStayOnTop(window, on); }

 protected:
  // These give writable access to the session's lists, but only to BookHost and its subclasses,
  // unlike the const RecentFiles and Filters getters.
  FileItemList& heldBookMarks() override { return f_.session_.BookMarks; }
  FileItemList& heldFileList() override { return f_.session_.FileList; }
  FileItemList& heldPageLinks() override { return f_.session_.PageLinks; }
  std::vector<int>& heldLinkList() override { return f_.session_.LinkList; }

 private:
  TForm1& f_;
};

// The returned host refers to form, which must outlive it.
std::unique_ptr<BookHost> MakeMainBookHost(TForm1& form) { return std::make_unique<MainBookHost>(form); }

}  // namespace yomira
