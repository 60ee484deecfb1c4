// The handlers of the book window's actions. Unless said, a handler does nothing while the
// window is hidden.
#include <QCursor>
#include <QListView>
#include <QMenu>
#include <QUrl>

#include "platform/file/regular_file.h"
#include "platform/shell_env.h"
#include "ui/action.h"
#include "windows/book/book_window.h"
#include "windows/book/bookmark_file.h"

namespace yomira {

// Pops up the menu of the current tab, chosen by tabMenu, at the mouse pointer rather than at the
// selected row.
void TForm3::ActionBookMenuPopupExecute(QObject*) {
  if (!isVisible()) return;
  tabMenu()->popup(QCursor::pos());
}

void TForm3::ActionSystemMenuPopupExecute(QObject*) {
  if (!isVisible()) return;
  PopupMenuSystem->popup(QCursor::pos());
}

// Runs the catalogue's ActionPageNext with the same sender. This handler adds only the visibility
// check.
void TForm3::ActionMainNextPageExecute(QObject* sender) {
  if (isVisible()) action("ActionPageNext").run(sender);
}

void TForm3::ActionMainBackPageExecute(QObject* sender) {
  if (isVisible()) action("ActionPageBack").run(sender);
}

// Both ActionBookOpen and ActionBookOpen2 are bound to this handler in BindActions. The open
// itself, which copies the entry and honours the auto-close option, happens in OpenSelectedItem.
void TForm3::ActionBookOpenExecute(QObject*) {
  if (isVisible()) OpenSelectedItem();
}

// Hands the selected row's entry to the shell: a local file by its path, or a web entry by its
// location after the user confirms. Entries of other kinds do nothing, and so does a row outside
// the tab's list, for which entryAt gives null.
void TForm3::ActionBookEditExecute(QObject*) {
  if (!isVisible()) return;
  const TFileItem* entry = entryAt(tabIndex(), selectedRow());
  if (!entry) return;
  ShellEnv& env = host_.Env();
  if (entry->Kind == fkLocalFile) {
    // Only an existing file by its absolute path: nothing that reads as a command or a URL.
    const std::string path = entry->Path;
    // A relative or empty path, a folder or a missing file is dropped without any message.
    if (!path.empty() && path.front() == '/' && IsRegularFile(path)) env.openExternally(path);
  } else if (entry->Kind == fkWeb) {
    const std::string location = entry->GetLocation();
    const QString scheme = QUrl(QString::fromStdString(location)).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
    if (env.askOkCancel(this, "関連付け実行", location)) env.openExternally(location);
  }
}

// Toggles list_text, and unlike most handlers it runs even while the window is hidden. Turning it
// on rebuilds the previews of both lists once the bookmarks are loaded. Turning it off leaves the
// titles in place, and RowCaption then shows names or locations except on the link list.
void TForm3::ActionBookTextIndexExecute(QObject*) {
  const bool on = !host_.CheckOptions().list_text;
  host_.SetCheckOption(&ReaderOptions::list_text, on);
  // BookLoaded stays false until ShowBook first reads the bookmark file, so before that no
  // previews are made here.
  if (on && BookLoaded) {
    MakeTextIndex(kTabBookMark);
    MakeTextIndex(kTabFileList);
  }
  repaintList();
}

// Bookmarks a copy of the front recent file, the current document, and works only on the bookmark
// tab with a document loaded. The copy carries its Rate, which OpenSelectedItem later passes on as
// the position to restore.
void TForm3::ActionBookMarkAddExecute(QObject*) {
  if (!isVisible() || tabIndex() != kTabBookMark || !host_.DocumentLoaded()) return;
  const FileItemList& recent = host_.RecentFiles();
  if (recent.empty() || !recent.front()) return;
  auto mark = std::make_unique<TFileItem>(*recent.front());
  const std::string location = mark->Kind == fkLocalFile ? mark->Path : mark->GetLocation();
  // A location the file cannot hold on one line would come back as another bookmark.
  if (!IsStorableBookMarkLocation(location)) {
    host_.Env().showMessage(this, "ブックマークの保存に失敗しました。");
    return;
  }
  const size_t count = host_.BookMarks().size();
  const int row = selectedRow();
  // The new bookmark goes just below the selected row, or at the end when nothing valid is
  // selected. With 4 bookmarks and row 1 selected it lands at index 2; with row -1 it lands at 4.
  host_.InsertBookMark(row >= 0 && static_cast<size_t>(row) < count ? static_cast<size_t>(row) + 1 : count,
                       std::move(mark));
  // The whole bookmark list is re-indexed so the new local entry gets its preview title, and the
  // file list is rebuilt as well.
  if (BookLoaded && host_.CheckOptions().list_text) {
    MakeTextIndex(kTabBookMark);
    MakeTextIndex(kTabFileList);
  }
  // bookMarksChanged brings the model's row count up to date when the bookmark tab is shown, then
  // writes the file.
  bookMarksChanged();
}

// Removes the selected bookmark. The bound check means a stale selection past the end does
// nothing.
void TForm3::ActionBookMarkDeleteExecute(QObject*) {
  if (!isVisible() || tabIndex() != kTabBookMark) return;
  const int row = selectedRow();
  if (row < 0 || row >= static_cast<int>(host_.BookMarks().size())) return;
  host_.DeleteBookMark(static_cast<size_t>(row));
  bookMarksChanged();
}

// Moves the selected bookmark one row up and keeps it selected; row 0 cannot move up, since row <
// 1 returns. The count is unchanged, so a repaint and a save suffice without TabControlBookChange.
void TForm3::ActionBookMarkUpExecute(QObject*) {
  if (!isVisible() || tabIndex() != kTabBookMark) return;
  const int row = selectedRow();
  if (row < 1 || row >= static_cast<int>(host_.BookMarks().size())) return;
  host_.SwapBookMarks(static_cast<size_t>(row), static_cast<size_t>(row) - 1);
  selectRow(row - 1);
  repaintList();
  SaveBookMarks();
}

// Mirror of ActionBookMarkUpExecute: the last row, where row + 1 equals the size, cannot move
// down.
void TForm3::ActionBookMarkDownExecute(QObject*) {
  if (!isVisible() || tabIndex() != kTabBookMark) return;
  const int row = selectedRow();
  if (row < 0 || row + 1 >= static_cast<int>(host_.BookMarks().size())) return;
  host_.SwapBookMarks(static_cast<size_t>(row), static_cast<size_t>(row) + 1);
  selectRow(row + 1);
  repaintList();
  SaveBookMarks();
}

// Cycles the tabs forward, wrapping from the link list (2) back to the bookmarks (0). setTabIndex
// blocks the tab bar's signal, so TabControlBookChange is called by hand.
void TForm3::ActionBookTabNextExecute(QObject*) {
  if (!isVisible()) return;
  setTabIndex((tabIndex() + 1) % kBookTabCount);
  TabControlBookChange();
}

void TForm3::ActionBookTabBackExecute(QObject*) {
  if (!isVisible()) return;
  // Adding kBookTabCount before subtracting keeps the value non-negative: from tab 0, (0 + 3 - 1)
  // % 3 = 2.
  setTabIndex((tabIndex() + kBookTabCount - 1) % kBookTabCount);
  TabControlBookChange();
}

// Closes even while hidden; closeEvent records the size and, when it is the reader's, the place.
void TForm3::ActionBookCloseExecute(QObject*) { close(); }

// Works like a radio pair: the chosen direction is set and the other cleared. The list is then
// re-sorted, the menu marks are refreshed through MirrorMenus, and the list is repainted. It works
// only on the file-list tab.
void TForm3::ActionFileListOrderUpExecute(bool ReaderOptions::*direction) {
  if (!isVisible() || tabIndex() != kTabFileList) return;
  for (bool ReaderOptions::*f : {&ReaderOptions::OrderUp, &ReaderOptions::OrderDown})
    host_.SetCheckOption(f, f == direction);
  SortFileList();
  MirrorMenus();
  repaintList();
}

// Same as the direction: exactly one of OrderName, OrderExt and OrderTime ends up set, the key
// passed in.
void TForm3::ActionFileListOrderNameExecute(bool ReaderOptions::*key) {
  if (!isVisible() || tabIndex() != kTabFileList) return;
  for (bool ReaderOptions::*f : {&ReaderOptions::OrderName, &ReaderOptions::OrderExt, &ReaderOptions::OrderTime})
    host_.SetCheckOption(f, f == key);
  SortFileList();
  MirrorMenus();
  repaintList();
}

// Toggles linkListHold on the link-list tab. Turning it on changes nothing at once. Turning it off
// reopens the current document, not forced and with the active filter.
void TForm3::ActionLinkListHoldExecute(QObject*) {
  if (!isVisible() || tabIndex() != kTabLinkList) return;
  const bool hold = !host_.CheckOptions().linkListHold;
  host_.SetCheckOption(&ReaderOptions::linkListHold, hold);
  // Let go: the current page gives its links again.
  if (!hold) host_.ReopenCurrent(false, host_.ActiveFilter());
}

// Toggles SameDomain and rebuilds the link positions from the page's links. TabControlBookChange
// then fits the model's row count to the new list.
void TForm3::ActionLinkListSameDomainExecute(QObject*) {
  if (!isVisible() || tabIndex() != kTabLinkList) return;
  host_.SetCheckOption(&ReaderOptions::SameDomain, !host_.CheckOptions().SameDomain);
  BuildLinkList();
  if (tabIndex() == kTabLinkList) TabControlBookChange();
}

// Installs this window's handlers in the host's action catalogue. For the order actions, each
// kReaderOptionActions entry's field decides which of the two order handlers takes the action.
void TForm3::BindActions() {
  ActionCatalogue& c = host_.Actions();
  // Every handler captures this, so UnbindActions has to clear them before this window is
  // destroyed.
  auto bind = [&](const char* name, void (TForm3::*fn)(QObject*)) {
    c.at(name).handler = [this, fn](QObject* sender) { (this->*fn)(sender); };
  };
  bind("ActionBookMenuPopup", &TForm3::ActionBookMenuPopupExecute);
  bind("ActionSystemMenuPopup", &TForm3::ActionSystemMenuPopupExecute);
  bind("ActionMainNextPage", &TForm3::ActionMainNextPageExecute);
  bind("ActionMainBackPage", &TForm3::ActionMainBackPageExecute);
  bind("ActionBookOpen", &TForm3::ActionBookOpenExecute);
  bind("ActionBookOpen2", &TForm3::ActionBookOpenExecute);
  bind("ActionBookEdit", &TForm3::ActionBookEditExecute);
  bind("ActionBookTextIndex", &TForm3::ActionBookTextIndexExecute);
  bind("ActionBookTabNext", &TForm3::ActionBookTabNextExecute);
  bind("ActionBookTabBack", &TForm3::ActionBookTabBackExecute);
  bind("ActionBookClose", &TForm3::ActionBookCloseExecute);
  bind("ActionBookMarkAdd", &TForm3::ActionBookMarkAddExecute);
  bind("ActionBookMarkDelete", &TForm3::ActionBookMarkDeleteExecute);
  bind("ActionBookMarkUp", &TForm3::ActionBookMarkUpExecute);
  bind("ActionBookMarkDown", &TForm3::ActionBookMarkDownExecute);
  bind("ActionLinkListHold", &TForm3::ActionLinkListHoldExecute);
  bind("ActionLinkListSameDomain", &TForm3::ActionLinkListSameDomainExecute);
  // Only entries whose field is one of the five order options get a handler here; any other option
  // action in the table is left as it is.
  for (const ReaderOptionAction& o : kReaderOptionActions) {
    if (o.field == &ReaderOptions::OrderUp || o.field == &ReaderOptions::OrderDown)
      c.at(o.action).handler = [this, f = o.field](QObject*) { ActionFileListOrderUpExecute(f); };
    else if (o.field == &ReaderOptions::OrderName || o.field == &ReaderOptions::OrderExt ||
             o.field == &ReaderOptions::OrderTime)
      c.at(o.action).handler = [this, f = o.field](QObject*) { ActionFileListOrderNameExecute(f); };
  }
}

// Clears the handlers of the listed actions, which include the five file-list order actions by
// name.
void TForm3::UnbindActions() {
  for (const char* n :
       {"ActionBookMenuPopup", "ActionSystemMenuPopup", "ActionMainNextPage", "ActionMainBackPage", "ActionBookOpen",
        "ActionBookOpen2", "ActionBookEdit", "ActionBookTextIndex", "ActionBookTabNext", "ActionBookTabBack",
        "ActionBookClose", "ActionBookMarkAdd", "ActionBookMarkDelete", "ActionBookMarkUp", "ActionBookMarkDown",
        "ActionLinkListHold", "ActionLinkListSameDomain", "ActionFileListOrderUp", "ActionFileListOrderDown",
        "ActionFileListOrderName", "ActionFileListOrderExt", "ActionFileListOrderTime"})
    host_.Actions().at(n).handler = nullptr;
}

}  // namespace yomira
