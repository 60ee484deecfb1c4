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
  FileItemList marks, files, links, recent;
  std::vector<int> linkList;
  ToolItemList filters;
  TYomiraOption option;
  bool loaded = true, laidOut = true;
  int pendingRate = -1, activeFilter = -1;
  QRect bookRect{0, 0, 200, 300};
  bool bookRectSaved = true;
  QWidget* mainWindow = nullptr;
  std::string dataFolder;
  NullShellEnv nullEnv;
  ActionCatalogue catalogue;

  FileItemList& BookMarks() override { return marks; }
  FileItemList& FileList() override { return files; }
  FileItemList& PageLinks() override { return links; }
  std::vector<int>& LinkList() override { return linkList; }
  const FileItemList& RecentFiles() override { return recent; }
  const ToolItemList& Filters() override { return filters; }
  const TYomiraOption& Option() override { return option; }
  bool DocumentLoaded() override { return loaded; }
  bool LaidOut() override { return laidOut; }
  int& PendingRate() override { return pendingRate; }
  int ActiveFilter() override { return activeFilter; }
  QRect& BookRect() override { return bookRect; }
  bool BookRectSaved() override { return bookRectSaved; }
  QWidget* MainWindow() override { return mainWindow; }
  std::string DataFolder() override { return dataFolder; }
  ShellEnv& Env() override { return nullEnv; }
  ActionCatalogue& Actions() override { return catalogue; }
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
