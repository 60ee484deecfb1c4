/*
 * Runs the book window, a tool window with a three-tab bar over one list view. Its model and
 * delegate read every row through rowState, straight from the host's bookmark, file and link
 * lists. ShowBook loads the bookmarks once, places the window beside the main window or at the
 * saved place, and makes it transient for the main window. The action handlers edit the lists
 * through BookHost, then call TabControlBookChange to resync the model's row count and the tab's
 * remembered selection. Positions the program chose are kept in recentProgramPos_, so a move by
 * the reader can be told apart and remembered as the user's place.
 */
#include "windows/book/book_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <limits>

#include "platform/shell_env.h"
#include "ui/action.h"
#include "ui/key_dispatcher.h"
#include "ui/menu_proxy.h"
#include "ui/guard.h"
#include "windows/book/book_list.h"
#include "windows/book/bookmark_file.h"
#include "windows/controls/hint_window.h"
#include "windows/controls/window_util.h"

namespace yomira {

namespace {
const char* const kReadFailed = "ブックマークファイルの読み込みに失敗しました。";
const char* const kSaveFailed = "ブックマークの保存に失敗しました。";
// No place yet: a point no window has.
const QPoint kNoPlace(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
}  // namespace

// A Qt::Tool window with no Qt parent: it is tied to the main window only through the window
// system, in ShowBook.
TForm3::TForm3(BookHost& host) : QWidget(nullptr, Qt::Tool), host_(host) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QString::fromUtf8(" ブック"));
  setFont(UiFont());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBarTab = new QWidget(this);
  ToolBarTab->setObjectName(QStringLiteral("ToolBarTab"));
  ToolBarTab->setFixedHeight(23);
  auto* barLayout = new QHBoxLayout(ToolBarTab);
  barLayout->setContentsMargins(1, 1, 1, 0);
  TabControlBook = new QTabBar(ToolBarTab);
  TabControlBook->setObjectName(QStringLiteral("TabControlBook"));
  TabControlBook->setFocusPolicy(Qt::NoFocus);
  TabControlBook->setDrawBase(false);
  TabControlBook->setExpanding(false);
  TabControlBook->setUsesScrollButtons(false);
  // Three tabs within the bar's 23 pixels and the window's 200.
  TabControlBook->setStyleSheet(QStringLiteral(
      "QTabBar::tab { height: 18px; padding: 0px 5px; margin-top: 2px; border: 1px solid #A0A0A0;"
      " border-bottom: none; background: #E4E4E4; }"
      "QTabBar::tab:selected { margin-top: 0px; background: #FFFFFF; }"));
  for (const char* caption : {"BookMark", "FileList", "LinkList"}) TabControlBook->addTab(QString::fromLatin1(caption));
  barLayout->addWidget(TabControlBook);
  barLayout->addStretch(1);
  layout->addWidget(ToolBarTab);

  PanelListView = new QFrame(this);
  PanelListView->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* panelLayout = new QVBoxLayout(PanelListView);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  ListViewBook = new QListView(PanelListView);
  ListViewBook->setObjectName(QStringLiteral("ListViewBook"));
  ListViewBook->setFrameShape(QFrame::NoFrame);
  ListViewBook->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewBook->setSelectionMode(QAbstractItemView::SingleSelection);
  ListViewBook->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListViewBook->setTabKeyNavigation(false);
  ListViewBook->setUniformItemSizes(true);
  ListViewBook->setContextMenuPolicy(Qt::CustomContextMenu);
  // The model and the delegate both call rowState for each row, so they see the current tab and
  // the host's lists as they are at that moment. The model's row count is set in
  // TabControlBookChange.
  model_ = new BookListModel([this](int row) { return rowState(row); }, this);
  delegate_ = new BookRowDelegate([this](int row) { return rowState(row); }, this);
  ListViewBook->setModel(model_);
  ListViewBook->setItemDelegate(delegate_);
  ListViewBook->viewport()->setMouseTracking(true);
  // The viewport filter drives the row hint on mouse moves and leaves, and it swallows Qt's
  // tooltips. The tab bar and toolbar filters open the system menu on a right click.
  ListViewBook->viewport()->installEventFilter(this);
  panelLayout->addWidget(ListViewBook);
  layout->addWidget(PanelListView, 1);
  TabControlBook->installEventFilter(this);
  ToolBarTab->installEventFilter(this);
  ListViewBook->installEventFilter(this);

  // Each tab remembers its own selected row in SelIndex, and the clamp keeps a tab index of -1
  // from indexing out of range.
  connect(ListViewBook->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const int slot = std::clamp(tabIndex(), 0, kBookTabCount - 1);
    const auto rows = ListViewBook->selectionModel()->selectedRows();
    SelIndex[slot] = rows.isEmpty() ? -1 : rows.front().row();
  });
  connect(ListViewBook, &QListView::doubleClicked, this, [this] { guarded([this] { OpenSelectedItem(); }); });
  connect(ListViewBook, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    guarded([&] { tabMenu()->popup(ListViewBook->viewport()->mapToGlobal(pos)); });
  });
  connect(TabControlBook, &QTabBar::currentChanged, this, [this] { guarded([this] { TabControlBookChange(); }); });

  setFocusProxy(ListViewBook);
  keys_ = new KeyDispatcher(this, host_.Actions(), {kListBook});
  HintWindow_ = new HintWindow(this);
  buildMenus();

  // A saved size of zero or less falls back to 200 by 300 before BoundToScreens fits it.
  userPlaced_ = host_.BookRectSaved();
  QSize size = host_.BookRect().size();
  if (size.width() <= 0) size.setWidth(200);
  if (size.height() <= 0) size.setHeight(300);
  resize(BoundToScreens(size));
  // Every change of the main window's frame (a document, a step, a fit, a move) may reach
  // over this window: it follows while the program places it.
  recentProgramPos_.fill(kNoPlace);
  mainWatched_ = host_.MainWindow();
  // The main window's Move and Resize events reach eventFilter, which calls FollowMainWindow.
  if (mainWatched_) mainWatched_->installEventFilter(this);
}

// Chooses the place for a show. The user's saved place is kept while it still meets a screen.
// Otherwise the window goes beside a visible main window, or failing that to the saved top-left
// adjusted to the screens and noted as the program's own place.
void TForm3::PlaceOnShow() {
  const QList<QRect> screens = AvailableScreens();
  if (userPlaced_) {
    // Shown again in this run: it is where the user left it.
    if (placed_) return;
    const QRect saved(host_.BookRect().topLeft(), size());
    bool onScreen = false;
    // Overlapping any screen at all keeps the place; ClampToVisibleScreen then adjusts it to the
    // screens.
    for (const QRect& s : screens) onScreen = onScreen || s.intersects(saved);
    if (onScreen) {
      move(ClampToVisibleScreen(saved, screens).topLeft());
      return;
    }
    userPlaced_ = false;  // a place on no screen any more is not kept
  }
  const QWidget* main = host_.MainWindow();
  if (!main || !main->isVisible()) {
    move(ClampToVisibleScreen(QRect(host_.BookRect().topLeft(), size()), screens).topLeft());
    NoteProgramPlace();
  } else {
    PlaceBesideMain();
  }
}

void TForm3::PlaceBesideMain() {
  const QWidget* main = host_.MainWindow();
  if (!main) return;
  const QRect mainFrame = main->frameGeometry();
  // A window not yet mapped has no frame of its own: it takes the main window's margins.
  const QSize frame = isVisible() ? frameGeometry().size() : size() + (mainFrame.size() - main->size());
  move(PlaceBeside(mainFrame, frame, AvailableScreens()).topLeft());
  NoteProgramPlace();
}

void TForm3::NoteProgramPlace() {
  // The window system may report the places of earlier moves after a later one: each of
  // them is still the program's, not the reader's.
  std::rotate(recentProgramPos_.rbegin(), recentProgramPos_.rbegin() + 1, recentProgramPos_.rend());
  recentProgramPos_.front() = pos();
}

bool TForm3::MovedByReader() const {
  // A position equal to none of the recent program places counts as the reader's.
  return std::find(recentProgramPos_.begin(), recentProgramPos_.end(), pos()) == recentProgramPos_.end();
}

void TForm3::FollowMainWindow() {
  // Follows only while the window is placed, shown and under program placement. Once userPlaced_
  // is true the window stays where the reader put it.
  if (!placed_ || !isVisible() || userPlaced_) return;
  const QWidget* main = host_.MainWindow();
  if (!main || !main->isVisible()) return;
  // Moved away from where the program put it: the reader's place from now on.
  if (MovedByReader()) {
    userPlaced_ = true;
    return;
  }
  PlaceBesideMain();
}

TForm3::~TForm3() {
  if (mainWatched_) mainWatched_->removeEventFilter(this);
  // SaveBookMarks itself also returns early when the bookmarks were never loaded.
  if (BookLoaded) SaveBookMarks();
}

Action& TForm3::action(const char* name) const { return host_.Actions().at(name); }

void TForm3::buildMenus() {
  auto add = [this](QMenu* menu, const char* name) {
    // Each proxy stands for one catalogue action in a menu, and proxies_ keeps them all so
    // MirrorMenus can call mirror on every one.
    auto* p = new MenuProxy(action(name), menu);
    menu->addAction(p);
    proxies_.push_back(p);
    return p;
  };
  PopupMenuBookMark = new QMenu(this);
  PopupMenuBookMark->setObjectName(QStringLiteral("PopupMenuBookMark"));
  // The open action is each list menu's default item, which Qt draws bold.
  PopupMenuBookMark->setDefaultAction(add(PopupMenuBookMark, "ActionBookOpen"));
  add(PopupMenuBookMark, "ActionBookEdit");
  PopupMenuBookMark->addSeparator();
  for (const char* n : {"ActionBookMarkAdd", "ActionBookMarkDelete", "ActionBookMarkUp", "ActionBookMarkDown"})
    add(PopupMenuBookMark, n);
  PopupMenuBookMark->addSeparator();
  add(PopupMenuBookMark, "ActionBookTextIndex");
  PopupMenuBookMark->addSeparator();
  add(PopupMenuBookMark, "ActionBookClose");

  PopupMenuFileList = new QMenu(this);
  PopupMenuFileList->setObjectName(QStringLiteral("PopupMenuFileList"));
  PopupMenuFileList->setDefaultAction(add(PopupMenuFileList, "ActionBookOpen"));
  add(PopupMenuFileList, "ActionBookEdit");
  PopupMenuFileList->addSeparator();
  QMenu* order = PopupMenuFileList->addMenu(QString::fromUtf8("表示順序(&O)"));
  // Two exclusive groups, drawn with radio marks: the direction, then the key.
  auto radios = [&](std::initializer_list<const char*> names) {
    auto* group = new QActionGroup(order);
    group->setExclusive(true);
    for (const char* n : names) group->addAction(add(order, n));
  };
  radios({"ActionFileListOrderUp", "ActionFileListOrderDown"});
  order->addSeparator();
  radios({"ActionFileListOrderName", "ActionFileListOrderExt", "ActionFileListOrderTime"});
  PopupMenuFileList->addSeparator();
  add(PopupMenuFileList, "ActionBookTextIndex");
  PopupMenuFileList->addSeparator();
  add(PopupMenuFileList, "ActionBookClose");

  PopupMenuLinkList = new QMenu(this);
  PopupMenuLinkList->setObjectName(QStringLiteral("PopupMenuLinkList"));
  PopupMenuLinkList->setDefaultAction(add(PopupMenuLinkList, "ActionBookOpen"));
  add(PopupMenuLinkList, "ActionBookEdit");
  PopupMenuLinkList->addSeparator();
  add(PopupMenuLinkList, "ActionLinkListHold");
  add(PopupMenuLinkList, "ActionLinkListSameDomain");
  PopupMenuLinkList->addSeparator();
  add(PopupMenuLinkList, "ActionBookClose");

  PopupMenuSystem = new QMenu(this);
  PopupMenuSystem->setObjectName(QStringLiteral("PopupMenuSystem"));
  add(PopupMenuSystem, "ActionBookClose");
  PopupMenuSystem->addSeparator();
  for (const char* n : {"ActionOptionBookAutoOpen", "ActionOptionBookStayOnTop", "ActionOptionBookAutoClose"})
    add(PopupMenuSystem, n);

  // Each menu refreshes its proxies and its enabling just before it shows, so state changed
  // elsewhere is picked up.
  for (QMenu* m : {PopupMenuBookMark, PopupMenuFileList, PopupMenuLinkList, PopupMenuSystem})
    connect(m, &QMenu::aboutToShow, this, [this, m] { UpdateMenuEnabling(m); });
}

void TForm3::MirrorMenus() {
  for (MenuProxy* p : proxies_) p->mirror();
}

QMenu* TForm3::tabMenu() const {
  switch (tabIndex()) {
    case kTabFileList: return PopupMenuFileList;
    case kTabLinkList: return PopupMenuLinkList;
    default: return PopupMenuBookMark;
  }
}

void TForm3::UpdateMenuEnabling(QMenu* menu) {
  // Mirroring comes first, so the enabling set below is what the menu finally shows.
  MirrorMenus();
  const bool selected = selectedRow() >= 0;
  auto enable = [menu](const char* name, bool on) {
    // Actions are matched by objectName, and a name not in this menu is ignored.
    for (QAction* a : menu->actions())
      if (a->objectName() == QLatin1String(name)) a->setEnabled(on);
  };
  enable("ActionBookOpen", selected);
  enable("ActionBookEdit", selected);
  if (menu == PopupMenuBookMark) {
    for (const char* n : {"ActionBookMarkDelete", "ActionBookMarkUp", "ActionBookMarkDown"}) enable(n, selected);
    // Adding needs a loaded, laid-out document; the row actions need a selected row.
    enable("ActionBookMarkAdd", host_.DocumentLoaded() && host_.LaidOut());
  }
}

// ---------------------------------------------------------------- lists

int TForm3::tabIndex() const { return TabControlBook->currentIndex(); }

void TForm3::setTabIndex(int tab) {
  // Blocking currentChanged lets callers decide when TabControlBookChange runs, so it runs once
  // and not twice.
  const QSignalBlocker block(TabControlBook);
  TabControlBook->setCurrentIndex(tab);
}

int TForm3::listCount(int tab) const {
  switch (tab) {
    case kTabBookMark: return static_cast<int>(host_.BookMarks().size());
    case kTabFileList: return static_cast<int>(host_.FileList().size());
    case kTabLinkList: return static_cast<int>(host_.LinkList().size());
    default: return 0;
  }
}

const TFileItem* TForm3::entryAt(int tab, int row) const {
  // Null for any row outside the tab's list, and for a null entry within it.
  if (row < 0 || row >= listCount(tab)) return nullptr;
  switch (tab) {
    case kTabBookMark: return host_.BookMarks()[row].get();
    case kTabFileList: return host_.FileList()[row].get();
    case kTabLinkList: {
      // Positions may outlive the links they named: checked at every use.
      const int at = host_.LinkList()[row];
      const FileItemList& links = host_.PageLinks();
      return at >= 0 && at < static_cast<int>(links.size()) ? links[at].get() : nullptr;
    }
    default: return nullptr;
  }
}

BookRowState TForm3::rowState(int row) const {
  BookRowState s;
  s.tab = tabIndex();
  s.entry = entryAt(s.tab, row);
  s.textIndex = host_.CheckOptions().list_text;
  const FileItemList& recent = host_.RecentFiles();
  // The current document is the front of the recent files; with none, current is null and no row
  // is marked.
  s.current = recent.empty() ? nullptr : recent.front().get();
  return s;
}

int TForm3::selectedRow() const {
  const auto rows = ListViewBook->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  const int row = rows.front().row();
  // The view's selection can outlast a shrink of the list; a row at or past the count reads as no
  // selection.
  return row < listCount(tabIndex()) ? row : -1;
}

void TForm3::selectRow(int row) {
  // Any row out of range, -1 included, clears the selection.
  if (row >= 0 && row < model_->rowCount()) {
    const QModelIndex index = model_->index(row, 0);
    ListViewBook->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ListViewBook->scrollTo(index);
  } else {
    ListViewBook->selectionModel()->clear();
  }
}

void TForm3::repaintList() {
  if (isVisible()) ListViewBook->viewport()->update();
}

// Called after each change of tab or of list size. It resets the model's count when it differs,
// then restores the tab's remembered row if the tab changed or the model was reset. A remembered 5
// on a 3-row list clears the selection and stores -1.
void TForm3::TabControlBookChange() {
  const int tab = tabIndex();
  const int count = listCount(tab);
  bool reset = false;
  if (model_->rowCount() != count) {
    model_->setCount(count);
    reset = true;
  }
  if (tab != LastBookTab || reset) {
    // A reset drops the selection without telling: the remembered row comes back by hand.
    const int slot = std::clamp(tab, 0, kBookTabCount - 1);
    const int remembered = SelIndex[slot];
    if (remembered >= 0 && remembered < count) {
      selectRow(remembered);
    } else {
      selectRow(-1);
      SelIndex[slot] = -1;
    }
  }
  LastBookTab = tab;
  repaintList();
}

PreviewSource TForm3::previewSource() {
  PreviewSource s;
  s.filters = &host_.Filters();
  // Without a filter runner, runFilter stays empty, so files that have a filter get empty
  // previews. The lambda captures this, so the source must not outlive the window.
  if (host_.HasFilterRunner())
    s.runFilter = [this](TFileItem& item, std::vector<std::string>& lines, int& codePage, bool isHtml,
                         bool showErrors, int index) {
      return host_.RunFilter(item, lines, codePage, isHtml, showErrors, index);
    };
  return s;
}

void TForm3::MakeTextIndex(int tab) {
  // A resolved link rewrites a bookmark's path: that is a change of the bookmarks.
  if (host_.MakeTextIndex(tab, previewSource()) && tab == kTabBookMark) SaveBookMarks();
}

FileListOrder TForm3::fileListOrder() const { return FileListOrderOf(host_.CheckOptions()); }

void TForm3::ScanFileList(const std::string& folder, bool force, bool indexEvenIfHidden) {
  // Unless forced, a hidden window skips the scan. Previews follow only with list_text on, and
  // when the window is visible or indexEvenIfHidden asks for them.
  if (!force && !isVisible()) return;
  host_.SetFileList(ScanFolderFiles(folder, host_.Option(), fileListOrder()));
  if ((isVisible() || indexEvenIfHidden) && host_.CheckOptions().list_text) MakeTextIndex(kTabFileList);
}

void TForm3::SortFileList() {
  if (!host_.FileList().empty()) host_.SortFileList(fileListOrder());
}

void TForm3::BuildLinkList() { RebuildLinkList(host_); }

// Needs only the host: the positions come from the host's page links and its SameDomain option.
void RebuildLinkList(BookHost& host) {
  host.SetLinkList(yomira::BuildLinkList(host.PageLinks(), host.CheckOptions().SameDomain,
                                         [&host](const std::string& url) { return host.HostOfUrl(url); }));
}

// For a web document it only switches to the link-list tab and returns -1. For a local one it
// finds path's neighbour in the file list; when visible, it switches to the file-list tab with
// that row selected. The row is returned even while hidden.
int TForm3::FindNeighbourFile(const std::string& path, int direction) {
  const FileItemList& recent = host_.RecentFiles();
  if (recent.empty() || !recent.front()) return -1;
  if (recent.front()->Kind == fkWeb) {
    setTabIndex(kTabLinkList);
    TabControlBookChange();
    return -1;
  }
  const int row = yomira::FindNeighbourFile(host_.FileList(), path, direction);
  if (row >= 0 && isVisible()) {
    setTabIndex(kTabFileList);
    TabControlBookChange();
    selectRow(row);
  }
  return row;
}

void TForm3::OpenSelectedItem() {
  const int tab = tabIndex();
  const TFileItem* entry = entryAt(tab, selectedRow());
  if (!entry) return;
  // A copy: opening reorders and frees the lists' entries.
  const TFileItem copy = *entry;
  if (copy.Kind == fkLocalFile) {
    // The pending rate is set before the open so the open restores the entry's position.
    // keepBookSel is true only when opening from the bookmark tab.
    host_.SetPendingRate(copy.Rate);
    host_.OpenFileItem(copy, false, -1, 0, tab == kTabBookMark, true);
  } else if (copy.Kind == fkWeb) {
    host_.OpenUrl(copy.GetLocation(), copy.Rate);
  }
  // With aut_close on, the window closes after opening either kind of entry.
  if (host_.CheckOptions().aut_close) close();
}

// ---------------------------------------------------------------- bookmark file

std::string TForm3::BookMarkPath() const {
  const std::string folder = host_.DataFolder();
  // With no data folder, the bare file name is used, which resolves against the working directory.
  return folder.empty() ? kBookMarkFileName : folder + "/" + kBookMarkFileName;
}

void TForm3::LoadBookMarks() {
  FileItemList marks;
  const BookMarkLoad load = yomira::LoadBookMarks(BookMarkPath(), marks);
  // Missing keeps the current bookmarks; every other result replaces them with what the load left
  // in marks.
  if (load != BookMarkLoad::Missing) host_.SetBookMarks(std::move(marks));
  if (load == BookMarkLoad::Failed) {
    // From now on no save writes the file; an empty list counts as saved.
    BookFileUnreadable = true;
    host_.Env().showMessage(this, kReadFailed);
  }
}

bool TForm3::SaveBookMarks() {
  if (!BookLoaded) return true;  // a list that was never read is never written
  if (BookFileUnreadable) {
    // The list started empty when the read failed: empty, it holds nothing to lose.
    if (host_.BookMarks().empty()) return true;
    if (!saveFailShown_) host_.Env().showMessage(this, kSaveFailed);
    saveFailShown_ = true;
    return false;
  }
  // A non-empty result from yomira::SaveBookMarks means the write failed.
  if (!yomira::SaveBookMarks(BookMarkPath(), host_.BookMarks()).empty()) {
    // One message for a run of failures, not one for every change.
    if (!saveFailShown_) host_.Env().showMessage(this, kSaveFailed);
    saveFailShown_ = true;
    return false;
  }
  // A success re-arms the message for the next failure.
  saveFailShown_ = false;
  return true;
}

void TForm3::bookMarksChanged() {
  // The model is resynced only when the bookmark tab shows; any other tab gets its count on the
  // next tab change.
  if (tabIndex() == kTabBookMark) TabControlBookChange();
  SaveBookMarks();
}

// ---------------------------------------------------------------- life cycle

void TForm3::ShowBook() {
  // Once per window: stay-on-top, the bookmark load, the link list and the bookmark previews.
  if (!BookLoaded) {
    host_.SetStayOnTop(this, host_.CheckOptions().topmost);
    LoadBookMarks();
    BuildLinkList();
    if (host_.CheckOptions().list_text) MakeTextIndex(kTabBookMark);
    BookLoaded = true;
  }
  if (!isVisible()) {
    PlaceOnShow();
    // Set after the first placement: a later ShowBook on a visible window follows the main window
    // instead, and closeEvent records a place only once this is true.
    placed_ = true;
  } else {
    FollowMainWindow();
  }
  // A tool window transient for the main window: the window manager keeps it above the main
  // window, so opening a row, which brings the main window forward, never hides it. Only the
  // window system hears of the owner: to Qt both stay windows of their own, each active on
  // its own, as the action lists' switching needs.
  if (QWidget* main = host_.MainWindow()) {
    // winId creates the native window so windowHandle exists before setTransientParent.
    winId();
    if (windowHandle() && main->window()->windowHandle()) windowHandle()->setTransientParent(main->window()->windowHandle());
  }
  show();
  raise();
  activateWindow();
  // Runs after show so the model's count and selection match the current tab and lists.
  TabControlBookChange();
}

void TForm3::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The list takes the keyboard on every show.
  ListViewBook->setFocus();
}

void TForm3::closeEvent(QCloseEvent* e) {
  HideRowHint();
  // A window never shown has no place of its own: the remembered one stays. A place the
  // program chose is not remembered as the user's: only the size is.
  if (placed_) {
    if (MovedByReader()) userPlaced_ = true;
    // A reader's place is saved as the current position. A program place keeps the previously
    // saved top-left and records only the current size.
    host_.SetBookRect(QRect(userPlaced_ ? pos() : host_.BookRect().topLeft(), size()));
  }
  QWidget::closeEvent(e);
}

void TForm3::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange) {
    // The keyboard belongs to the list whenever the window is active.
    if (isActiveWindow()) ListViewBook->setFocus(Qt::ActiveWindowFocusReason);
    else HideRowHint();
    // On every activation change, the host enables the main and book actions according to which
    // window is active.
    SyncActionScope();
  }
}

void TForm3::SyncActionScope() { host_.EnableActions(host_.MainActive(), isActiveWindow()); }

void TForm3::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  ListViewBook->viewport()->update();
}

// ---------------------------------------------------------------- row hint

void TForm3::HideRowHint() {
  HintTab = -1;
  HintIndex = -1;
  if (HintWindow_) HintWindow_->hide();
}

void TForm3::ListViewBookMouseMove(QPoint pos) {
  const int tab = tabIndex();
  // The hint shows only while an application window is active, the pointer is within 16 pixels of
  // the list's left edge, and the list has rows.
  if (QApplication::activeWindow() && pos.x() <= 16 && listCount(tab) > 0) {
    const QModelIndex index = ListViewBook->indexAt(pos);
    const TFileItem* entry = index.isValid() ? entryAt(tab, index.row()) : nullptr;
    if (entry) {
      // The hint for this row is already shown, so repeated moves over it do nothing.
      if (HintTab == tab && HintIndex == index.row()) return;
      const QString text = index.data(Qt::ToolTipRole).toString();
      const QScreen* screen = this->screen();
      // The hint is measured against the screen's width, or 1024 when the window has no screen.
      const int maxWidth = screen ? screen->geometry().width() : 1024;
      const QSize size = HintWindow_->measure(text, maxWidth);
      // The hint is placed 16 pixels right of the row's top-left, just past the zone that shows
      // it.
      const QPoint at = ListViewBook->viewport()->mapToGlobal(ListViewBook->visualRect(index).topLeft()) + QPoint(16, 0);
      HintWindow_->showAt(QRect(at, size), text);
      HintTab = tab;
      HintIndex = index.row();
      return;
    }
  }
  HideRowHint();
}

bool TForm3::eventFilter(QObject* watched, QEvent* e) {
  if (watched == mainWatched_) {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize) guarded([this] { FollowMainWindow(); });
  } else if (watched == ListViewBook && e->type() == QEvent::FocusIn) {
    // Qt makes the first row current on focus without selecting it, so Home or Down would
    // pass it by: with nothing selected, nothing is current either.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Queued so it runs after Qt's own focus handling has made a row current.
          if (!ListViewBook->selectionModel()->hasSelection())
            ListViewBook->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        },
        Qt::QueuedConnection);
  } else if (watched == ListViewBook->viewport()) {
    if (e->type() == QEvent::MouseMove)
      guarded([&] { ListViewBookMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint()); });
    else if (e->type() == QEvent::Leave)
      HideRowHint();
    else if (e->type() == QEvent::ToolTip)
      return true;  // the row hint is our own window, shown near the left edge only
  } else if ((watched == TabControlBook || watched == ToolBarTab) && e->type() == QEvent::ContextMenu) {
    // A right click on the tab bar or its toolbar opens the system menu. Returning true keeps the
    // event from going any further.
    guarded([&] { PopupMenuSystem->popup(static_cast<QContextMenuEvent*>(e)->globalPos()); });
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace yomira
