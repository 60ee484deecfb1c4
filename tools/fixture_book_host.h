// A BookHost over lists and values held in the open, for programs that show the book window
// without a main window (the gallery, the tests). Operations do nothing; a test overrides
// the ones it records.
#pragma once

#include <QRect>

#include <string>
#include <vector>

#include "engine/core/option.h"
#include "platform/shell_env.h"
#include "ui/action.h"
#include "windows/book/book_host.h"

namespace yomira::tools {

class FixtureBookHost : public BookHost {
 public:
  // Returned by reference from the held accessors, so edits made by the book window land in these
  // fields and a test can read them back.
  FileItemList marks, files, links, recent;
  std::vector<int> linkList;
  ToolItemList filters;
  TYomiraOption option;
  // Both default to true, so the book window behaves as if a document is loaded and laid out.
  bool loaded = true, laidOut = true;
  // Both start at -1; pendingRate keeps that value until SetPendingRate is called.
  int pendingRate = -1, activeFilter = -1;
  // SetBookRect overwrites this rectangle, and BookRect returns it, so a test sees the last
  // rectangle stored.
  QRect bookRect{0, 0, 200, 300};
  bool bookRectSaved = true;
  // Null unless a program sets it; MainWindow returns it as is.
  QWidget* mainWindow = nullptr;
  std::string dataFolder;
  NullShellEnv nullEnv;
  ActionCatalogue catalogue;
  ReaderOptions options;

  FileItemList& heldBookMarks() override { return marks; }
  FileItemList& heldFileList() override { return files; }
  FileItemList& heldPageLinks() override { return links; }
  std::vector<int>& heldLinkList() override { return linkList; }
  const FileItemList& RecentFiles() override { return recent; }
  const ToolItemList& Filters() override { return filters; }
  const TYomiraOption& Option() override { return option; }
  bool DocumentLoaded() override { return loaded; }
  bool LaidOut() override { return laidOut; }
  void SetPendingRate(int rate) override { pendingRate = rate; }
  int ActiveFilter() override { return activeFilter; }
  QRect BookRect() override { return bookRect; }
  void SetBookRect(const QRect& rect) override { bookRect = rect; }
  bool BookRectSaved() override { return bookRectSaved; }
  QWidget* MainWindow() override { return mainWindow; }
  std::string DataFolder() override { return dataFolder; }
  ShellEnv& Env() override { return nullEnv; }
  ActionCatalogue& Actions() override { return catalogue; }
  const ReaderOptions& CheckOptions() override { return options; }
  // Passes the fixture's own options and catalogue, so a test can read the changed option from
  // options.
  void SetCheckOption(bool ReaderOptions::*field, bool on) override {
    SetReaderOption(options, field, on, catalogue);
  }
  // Each operation from here on does nothing; queries return false or an empty string, so nothing
  // is opened, run or looked up.
  bool MainActive() override { return false; }
  void OpenFileItem(const TFileItem&, bool, int, int, bool, bool) override {}
  bool OpenUrl(const std::string&, int) override { return false; }
  void ReopenCurrent(bool, int) override {}
  bool RunFilter(TFileItem&, std::vector<std::string>&, int&, bool, bool, int) override { return false; }
  bool HasFilterRunner() override { return false; }
  std::string HostOfUrl(const std::string&) override { return ""; }
  void EnableActions(bool, bool) override {}
  void SetStayOnTop(QWidget*, bool) override {}
};

}  // namespace yomira::tools
