// What the book window needs of the main window: its lists, state and a few operations.
// The lists are read-only here; the book window changes them only through the operations
// below, which the host implements over its own lists.
#pragma once

#include <QRect>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/option.h"
#include "windows/book/book_logic.h"
#include "sources/file_item.h"
#include "sources/tool_item.h"
#include "ui/reader_options.h"

class QWidget;

namespace yomira {

class ActionCatalogue;
class ShellEnv;

class BookHost {
 public:
  virtual ~BookHost() = default;

  // The main window's lists; LinkList holds positions in PageLinks.
  const FileItemList& BookMarks() { return heldBookMarks(); }
  const FileItemList& FileList() { return heldFileList(); }
  const FileItemList& PageLinks() { return heldPageLinks(); }
  const std::vector<int>& LinkList() { return heldLinkList(); }

  // A bookmark inserted before row at (appended past the end), deleted, swapped with
  // another; all of them replaced (the bookmark file read).
  void InsertBookMark(size_t at, std::unique_ptr<TFileItem> mark);
  void DeleteBookMark(size_t row);
  void SwapBookMarks(size_t a, size_t b);
  void SetBookMarks(FileItemList marks) { heldBookMarks() = std::move(marks); }
  // The folder's files (a scan), sorted again.
  void SetFileList(FileItemList files) { heldFileList() = std::move(files); }
  void SortFileList(const FileListOrder& order) { SortFileItems(heldFileList(), order); }
  void SetLinkList(std::vector<int> positions) { heldLinkList() = std::move(positions); }
  // The text previews of the local entries of the bookmarks (tab kTabBookMark) or the file
  // list as their titles; true when a resolved link rewrote a bookmark's path.
  bool MakeTextIndex(int tab, const PreviewSource& source);
  virtual const FileItemList& RecentFiles() = 0;
  virtual const ToolItemList& Filters() = 0;
  virtual const TYomiraOption& Option() = 0;
  virtual bool DocumentLoaded() = 0;
  virtual bool LaidOut() = 0;
  // The reading position the next open restores.
  virtual void SetPendingRate(int rate) = 0;
  virtual int ActiveFilter() = 0;
  // The book window's place: the saved one until it is shown, then its own.
  virtual QRect BookRect() = 0;
  virtual void SetBookRect(const QRect& rect) = 0;
  // Whether BookRect's place is the user's, from the settings file (else the default: the
  // program places the window).
  virtual bool BookRectSaved() = 0;
  // The main window: the book window is a tool window of it, opened beside it. Null: none.
  virtual QWidget* MainWindow() = 0;
  virtual std::string DataFolder() = 0;
  virtual ShellEnv& Env() = 0;
  virtual ActionCatalogue& Actions() = 0;
  // The options the menus show as check marks; SetCheckOption sets one and its mark.
  virtual const ReaderOptions& CheckOptions() = 0;
  virtual void SetCheckOption(bool ReaderOptions::*field, bool on) = 0;
  // Whether the main window is the active window.
  virtual bool MainActive() = 0;

  virtual void OpenFileItem(const TFileItem& item, bool force, int filter, int charCode, bool keepBookSel,
                            bool rebuild) = 0;
  virtual bool OpenUrl(const std::string& url, int rate) = 0;
  virtual void ReopenCurrent(bool force, int filter) = 0;
  // The sources' filter hook; false when there is none.
  virtual bool RunFilter(TFileItem& item, std::vector<std::string>& lines, int& codePage, bool isHtml,
                         bool showErrors, int index) = 0;
  virtual bool HasFilterRunner() = 0;
  virtual std::string HostOfUrl(const std::string& url) = 0;
  virtual void EnableActions(bool main, bool book) = 0;
  virtual void SetStayOnTop(QWidget* window, bool on) = 0;

 protected:
  // The lists themselves, for the operations above.
  virtual FileItemList& heldBookMarks() = 0;
  virtual FileItemList& heldFileList() = 0;
  virtual FileItemList& heldPageLinks() = 0;
  virtual std::vector<int>& heldLinkList() = 0;
};

}  // namespace yomira
