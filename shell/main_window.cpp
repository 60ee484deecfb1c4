/*
 * The reader's main window: the constructor builds the panel tree and the bottom bar, binds named
 * actions to handlers, then wires the session's engine state into the renderer, stages, engine,
 * document sources and HTML import, and ends with FormCreate. FormCreate loads and applies
 * settings, runs the command line once and creates the book window; its result becomes startedOk_,
 * which the caller checks before showing anything. Shutting down runs FormClose (book closed,
 * settings written, turn sound stopped) and later FormDestroy from the destructor, each behind its
 * own flag so it runs once. In between, the form is host to the engine and sources: Relayout
 * brackets engine_->Relayout with the session's landing request, and applyPanelLayout resizes the
 * panel tree to a computed PanelLayout. Handlers that run reader code wrap it in guarded, so an
 * exception is reported instead of escaping into Qt's event loop.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindowStateChangeEvent>

#include <cstdio>

#include "platform/datafolder.h"
#include "platform/file/file_ops.h"
#include "platform/shell_env.h"
#include "resources/ui/ui_glyphs.h"
#include "shell/help_location.h"
#include "ui/key_dispatcher.h"
#include "ui/menu_proxy.h"
#include "ui/guard.h"
#include "sources/codepage.h"
#include "sources/data_files.h"
#include "sources/history.h"
#include "sources/picture.h"
#include "windows/controls/window_util.h"
#include "windows/controls/hint_window.h"
#include "windows/book/book_logic.h"
#include "platform/path/path_parts.h"
#include "platform/qt_text.h"

namespace yomira {
namespace {

// The form's size before the first layout: FormCreate pins the window to it and buildWidgets sizes
// PanelBase to it, with the view taking all but the bottom kBarHeight pixels. After a layout,
// applyPanelLayout takes every size from the PanelLayout, including its own bar height.
constexpr int kBaseWidth = 209;
constexpr int kBaseHeight = 113;
constexpr int kBarHeight = 20;
// The fill of the start-up panel and of the bottom bar's base until setBottomBars paints images
// over it.
constexpr QRgb kFaceColour = 0xF0F0F0;


// A child widget paints its palette's Window colour only with autoFillBackground set, so both
// steps are needed for the colour to show.
void SetBackground(QWidget* w, QColor c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// An 18-pixel square button one pixel down a 20-pixel bar, at x in its parent. The icon carries
// one glyph image for the enabled state and another for the disabled one, so Next and Back look
// different while disabled. NoFocus leaves keyboard focus where it was when a button is clicked.
QToolButton* MakeButton(QWidget* parent, const char* name, int x, ButtonGlyph glyph) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(x, 1, 18, 18);
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(ButtonGlyphImage(glyph, true)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(ButtonGlyphImage(glyph, false)), QIcon::Disabled);
  b->setIcon(icon);
  b->setIconSize(QSize(12, 12));
  return b;
}

}  // namespace

// For example, a title "novel" gives the caption "[novel] - yomira".
std::string MainCaption(const std::string& title) { return "[" + title + "] - yomira"; }

// ---------------------------------------------------------------- panels

Panel::Panel(QWidget* parent, const char* name) : QWidget(parent) { setObjectName(QString::fromLatin1(name)); }

void Panel::setColor(QColor c) { SetBackground(this, c); }

// Accepting stops the press from reaching the form, so a click on a panel does not trigger the
// form's right-click menu or double-click full-screen toggle. The context menu of the three panels
// in buildWidgets comes from customContextMenuRequested instead.
void Panel::mousePressEvent(QMouseEvent* e) { e->accept(); }
void Panel::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

ImageView::ImageView(QWidget* parent) : Panel(parent, "ImageView") {}

// Keeps its own copy of the image and only schedules a repaint; the drawing happens in paintEvent.
void ImageView::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

// The picture is drawn unscaled at the top left; with no picture, nothing is drawn over the
// background.
void ImageView::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

// One binding per press: the second press of a quick pair is a press of its own.
void ImageView::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (onPress) onPress(e->button(), e->modifiers(), e->position().toPoint());
}
void ImageView::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

// onMove and onLeave are optional: while one is unset, its event is dropped.
void ImageView::mouseMoveEvent(QMouseEvent* e) {
  if (onMove) onMove(e->position().toPoint());
}

void ImageView::leaveEvent(QEvent*) {
  if (onLeave) onLeave();
}

// ---------------------------------------------------------------- creation

TForm1::TForm1(Setup setup)
    : env_(setup.env),
      args_(std::move(setup.args)),
      receiver_(setup.receiver),
      dataFolder_(std::move(setup.dataFolder)),
      makeBook_(std::move(setup.makeBook)),
      programFolder_(std::move(setup.programFolder)),
      helpUrl_(setup.helpUrl ? *setup.helpUrl : OnlineHelpAddress(YOMIRA_HELP_URL, ReadmePath())) {
  // The form's owner deletes it after the event loop ends, so a close must not delete it as well.
  setObjectName(QStringLiteral("Form1"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildWidgets();
  buildActions();
  // The engine objects share the session's engine state and take references to one another, which
  // fixes this order: renderer, then stages, then engine, then sources. sources_ receives
  // references to session fields, so those fields must outlive it.
  EngineState& state = session_.engineState();
  renderer_ = std::make_unique<Renderer>(state.option, static_cast<RenderHost&>(*this));
  stages_ = std::make_unique<EngineStages>(state, *renderer_);
  engine_ = std::make_unique<Engine>(state, static_cast<EngineHost&>(*this), *stages_);
  sources_ = std::make_unique<DocumentSources>(
      SourcesFields{state.sourceLines, session_.RecentFiles, session_.Filters, session_.ActiveFilter,
                    state.pendingRate, session_.DocumentCodePage, session_.HtmlImported, state.laidOut,
                    state.documentLoaded, session_.Loading, session_.StartParams, state.option},
      static_cast<SourcesHost&>(*this));
  // RunFilter and ImportHtml are filled in only after sources_ exists; neither is set before this
  // point.
  sources_->RunFilter = MakeFilterRunner();
  CreateWebFetch();
  // htmlImport_ is created after sources_, and the ImportHtml lambda below reaches it through
  // this, so a call routed through sources_ finds it in place.
  htmlImport_ = std::make_unique<HtmlImport>(session_.PageLinks, [this] { ClearPageLinks(); }, session_.option(),
                                             static_cast<SourcesHost&>(*this));
  sources_->ImportHtml = [this](std::vector<std::string>& lines, TFileItem& item, bool parse, bool collectLinks) {
    htmlImport_->ImportHtml(lines, item, parse, collectLinks);
  };
  // Runs last because the start-up open needs the engine, the sources and the menus built above. A
  // false result leaves startedOk_ false, and the caller then returns without showing the window.
  startedOk_ = FormCreate();
}

// FormDestroy checks destroyed_, so an earlier call leaves nothing to do here.
TForm1::~TForm1() { FormDestroy(); }

// With no data folder the bare name is returned, relative to the current directory; otherwise, for
// example, "data" and "x.txt" give "data/x.txt".
std::string TForm1::DataFilePath(const std::string& name) const {
  return dataFolder_.empty() ? name : dataFolder_ + "/" + name;
}

// Builds the tree with fixed start-up sizes: PanelBase holds PanelView (the ImageView with
// PanelStartUp over it) and PanelBottomBase with its text, centre and menu parts. applyPanelLayout
// later replaces all of these geometries.
void TForm1::buildWidgets() {
  QFont font(QStringLiteral("IPAexGothic"));
  font.setPixelSize(12);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);

  PanelBase = new Panel(this, "PanelBase");
  PanelBase->setGeometry(0, 0, kBaseWidth, kBaseHeight);
  PanelBase->setColor(Qt::white);

  PanelView = new Panel(PanelBase, "PanelView");
  PanelView->setGeometry(0, 0, kBaseWidth, kBaseHeight - kBarHeight);
  ImageView_ = new ImageView(PanelView);
  ImageView_->setGeometry(PanelView->rect());

  // Created after ImageView_ under the same parent, so it stacks above it and covers the page
  // until hideStartUpPanel hides it.
  PanelStartUp = new Panel(PanelView, "PanelStartUp");
  PanelStartUp->setGeometry(PanelView->rect());
  PanelStartUp->setColor(QColor(kFaceColour));
  ImageIcon = new QLabel(PanelStartUp);
  ImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  ImageIcon->setPixmap(QPixmap::fromImage(AppIconImage()));
  // Clicks pass through the label to PanelStartUp, which keeps the press handling and the context
  // menu for the whole panel.
  ImageIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
  ImageEasterEgg = new QLabel(PanelStartUp);
  ImageEasterEgg->setObjectName(QStringLiteral("ImageEasterEgg"));
  ImageEasterEgg->setPixmap(QPixmap::fromImage(AppIconImage().mirrored(true, false)));
  ImageEasterEgg->setToolTip(QStringLiteral("yomira"));
  // ImageEasterEgg is the icon mirrored left to right, later placed exactly over ImageIcon, and
  // starts hidden.
  ImageEasterEgg->hide();
  LabelVersion = new QLabel(QStringLiteral("yomira 1.62"), PanelStartUp);
  LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
  LabelVersion->setAttribute(Qt::WA_TransparentForMouseEvents);
  LabelVersion->setAlignment(Qt::AlignCenter);

  PanelBottomBase = new Panel(PanelBase, "PanelBottomBase");
  PanelBottomBase->setGeometry(0, kBaseHeight - kBarHeight, kBaseWidth, kBarHeight);
  PanelBottomBase->setColor(QColor(kFaceColour));
  PanelBottomText = new Panel(PanelBottomBase, "PanelBottomText");
  PanelBottomText->setGeometry(0, 0, 70, kBarHeight);
  LabelPage = new QLabel(PanelBottomText);
  LabelPage->setObjectName(QStringLiteral("LabelPage"));
  LabelPage->setAlignment(Qt::AlignCenter);
  LabelPage->setGeometry(0, 0, 70, kBarHeight);
  LabelPage->setAttribute(Qt::WA_TransparentForMouseEvents);
  PanelBottomCenter = new Panel(PanelBottomBase, "PanelBottomCenter");
  // The text and menu parts are 70 pixels wide each, so the centre takes the rest: 209 - 140 = 69
  // pixels at this start-up width.
  PanelBottomCenter->setGeometry(70, 0, kBaseWidth - 140, kBarHeight);
  UxTrackBarPage = new PageSlider(*this, actions_, PanelBottomCenter);
  UxTrackBarPage->setGeometry(PanelBottomCenter->rect());
  // The progress bar lies over the slider's rectangle, runs from 0 to 100 and starts hidden.
  ProgressBarPage = new QProgressBar(PanelBottomCenter);
  ProgressBarPage->setObjectName(QStringLiteral("ProgressBarPage"));
  ProgressBarPage->setRange(0, 100);
  ProgressBarPage->setTextVisible(false);
  ProgressBarPage->setGeometry(PanelBottomCenter->rect());
  ProgressBarPage->hide();
  PanelBottomMenu = new Panel(PanelBottomBase, "PanelBottomMenu");
  PanelBottomMenu->setGeometry(kBaseWidth - 70, 0, 70, kBarHeight);
  // The three buttons sit 20 pixels apart at x 1, 21 and 41 inside the 70-pixel menu panel.
  SpeedButtonMenu = MakeButton(PanelBottomMenu, "SpeedButtonMenu", 1, ButtonGlyph::Menu);
  SpeedButtonNext = MakeButton(PanelBottomMenu, "SpeedButtonNext", 21, ButtonGlyph::Next);
  SpeedButtonBack = MakeButton(PanelBottomMenu, "SpeedButtonBack", 41, ButtonGlyph::Back);
  // Next and Back stay disabled until enablePageButtons turns them on.
  SpeedButtonNext->setEnabled(false);
  SpeedButtonBack->setEnabled(false);

  // Only these three panels pop up the main menu at the cursor; PanelBottomCenter is not among
  // them.
  for (Panel* p : {PanelStartUp, PanelBottomText, PanelBottomMenu}) {
    p->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(p, &QWidget::customContextMenuRequested, this, [this] { popupMainAt(QCursor::pos()); });
  }
  connect(SpeedButtonMenu, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonMenuClick(); }); });
  // dragEnterEvent accepts only drags that carry URLs.
  setAcceptDrops(true);
}

// Wraps a member-function pointer so every action handler has one shape; the sender is passed on
// unchanged.
void TForm1::bindAction(const char* name, void (TForm1::*fn)(QObject*)) {
  actions_.at(name).handler = [this, fn](QObject* sender) { (this->*fn)(sender); };
}

void TForm1::buildActions() {
  bindAction("ActionExit", &TForm1::ActionExitExecute);
  bindAction("ActionWindowPopUp", &TForm1::ActionWindowPopUpExecute);
  bindAction("ActionOptionFullScreen", &TForm1::ActionOptionFullScreenExecute);
  bindAction("ActionBook", &TForm1::ActionBookExecute);
  // Bound with a lambda because ActionFileRecent0Execute takes no sender.
  actions_.at("ActionFileRecent0").handler = [this](QObject*) { ActionFileRecent0Execute(); };
  bindAction("ActionOptionSetup", &TForm1::ActionOptionSetupExecute);
  bindAction("ActionOptionTools", &TForm1::ActionOptionToolsExecute);
  bindPageActions();
  bindInputBindings();
  bindWindowResize();
  bindLayoutSteps();
  // The start-up and book toggles only invert their option.
  for (const ReaderOptionAction& o : kReaderOptionActions) {
    // Only these four fields get a handler here; every other entry of kReaderOptionActions is
    // skipped by this loop.
    if (o.field != &ReaderOptions::restart && o.field != &ReaderOptions::aut_open &&
        o.field != &ReaderOptions::auto_file && o.field != &ReaderOptions::aut_close)
      continue;
    // The field pointer is captured per action, so each handler flips its own option: restart true
    // becomes false, and the next trigger sets it true again.
    actions_.at(o.action).handler = [this, field = o.field](QObject*) {
      SetReaderOption(session_.options, field, !(session_.options.*field), actions_);
    };
  }
  keys_ = new KeyDispatcher(this, actions_, {kListMain, kListTool});
  // When shortcut codes change, the key map, the menu captions and the book window's keys are
  // rebuilt. book_ is checked because it does not exist until FormCreate's last step.
  actions_.onCodesChanged = [this] {
    keys_->rebuild();
    menu_.mirrorAll();
    if (book_) book_->rebuildKeys();
  };
  // keys_ is created before menu_, but the onCodesChanged lambda reads menu_ only when it runs,
  // not when it is set.
  menu_ = BuildMainMenu(actions_, this);
  bindTextReviseActions();
  bindFileActions();
  bindWindowActions();
  // Without an address there is no online help entry.
  actions_.at("ActionHelpOnlineHelp").visible = !helpUrl_.empty();
  static_cast<MenuProxy*>(menu_.items.at("MenuHelpOnlineHelp"))->setCaptionOverride(QStringLiteral("&online Help"));
  // Recent entry 0 goes through ActionFileRecent0Execute; entries 1 and up call the sources with
  // their index, so entry 3 calls RecentMenuClick(3).
  connect(menu_.recent[0], &QAction::triggered, this,
          [this] { guarded([this] { ActionFileRecent0Execute(); }); });
  for (int i = 1; i < kRecentMenuCount; ++i)
    connect(menu_.recent[i], &QAction::triggered, this, [this, i] { guarded([this, i] { sources_->RecentMenuClick(i); }); });
}

bool TForm1::FormCreate() {
  // 1. Fields and the hint window (an info-coloured box of its own).
  HintWidth = kBaseWidth;
  HintWindow_ = new HintWindow(this);
  // 2. Settings.
  store_ = std::make_unique<SettingsStore>(dataFolder_, dataFolder_);
  // The load's messages are held and shown only after the menus and filters are built below.
  SettingsStore::Loaded loaded = store_->load();
  // Runs before the steps that read session_.option(), such as the turn sound and the text-revise
  // menu, so they see the loaded values.
  ApplySettings(loaded.model);
  LoadTurnSound(session_.option());
  SyncTextReviseMenu(session_.option());
  UpdateRecentMenu();
  BuildOpenFilter();
  BuildToolActions();
  BuildFilterActions();
  ScanStyles();
  for (const std::string& m : loaded.messages) ShowMessage(m);
  // 3. Caption, colour, the fixed size until the first layout.
  setWindowTitle(QStringLiteral("yomira"));
  SetBackground(this, Qt::black);
  // The fixed size lasts until a PanelLayout with clearConstraints lifts the limits.
  setFixedSize(kBaseWidth, kBaseHeight);
  KeepOnScreen();  // a saved position may lie off every screen
  // 4. The start-up panel: icon and version centred.
  ImageIcon->adjustSize();
  // Centred across the view: a view 209 pixels wide and an icon 32 pixels wide put the icon's left
  // edge at (209 - 32) / 2 = 88.
  const int iconLeft = (PanelView->width() - ImageIcon->width()) / 2;
  ImageIcon->move(iconLeft, 18);
  ImageEasterEgg->setGeometry(ImageIcon->geometry());
  LabelVersion->adjustSize();
  // The version label is centred the same way and placed 8 pixels below the icon's last row.
  LabelVersion->move((PanelView->width() - LabelVersion->width()) / 2, ImageIcon->geometry().bottom() + 8);
  // 5. The application-wide hook (side buttons).
  qApp->installEventFilter(appHook_.get());
  // 6. The command line, once.
  bool ok = true;
  // startupArgumentsDone keeps the command line from being run twice, even if FormCreate were
  // entered again.
  if (!session_.startupArgumentsDone) {
    session_.startupArgumentsDone = true;
    // An exception in the start-up open is shown; the window still starts.
    guarded([&] { ok = RunStartupArguments(args_, *this); });
  }
  // 7. The book window exists only after the start-up open.
  if (makeBook_) book_ = makeBook_(*this);
  if (!book_) book_ = MakeBookWindow(*this);
  return ok;
}

void TForm1::ApplySettings(const SettingsModel& m) {
  // The saved position is applied at once with move, before KeepOnScreen checks it in FormCreate.
  session_.NormalPos = QPoint(m.mainPos.x, m.mainPos.y);
  move(session_.NormalPos);
  session_.StyleName = m.styleName;
  session_.BookRect = QRect(m.bookRect.x, m.bookRect.y, m.bookRect.w, m.bookRect.h);
  session_.BookRectSaved = m.bookRectSaved;
  session_.DialogRect = QRect(m.dialogRect.x, m.dialogRect.y, m.dialogRect.w, m.dialogRect.h);
  session_.OptionWindowPos = QPoint(m.optionWindowPos.x, m.optionWindowPos.y);
  // The file does not keep the link list's hold.
  const bool hold = session_.options.linkListHold;
  session_.options = m.readerOptions;
  session_.options.linkListHold = hold;
  ShowReaderOptions(session_.options, actions_);
  // History entries are copied one by one into new items, so the session owns its list apart from
  // the model's.
  session_.RecentFiles.clear();
  for (const auto& e : m.history) session_.RecentFiles.push_back(std::make_unique<TFileItem>(*e));
  session_.option() = m.option;
  session_.Tools = m.tools;
  session_.Filters = m.filters;
  // Shortcuts are applied last, after the reader options are shown in the actions.
  actions_.applyShortcuts(m.shortcuts);
}

SettingsModel TForm1::CollectSettings() const {
  // Starts from the initial model, so any field not set below keeps its initial value. Like
  // ApplySettings, it copies each history entry into a new item, and it always saves linkListHold
  // as false.
  SettingsModel m = SettingsModel::Initial();
  m.mainPos = {session_.NormalPos.x(), session_.NormalPos.y()};
  m.styleName = session_.StyleName;
  const QRect& book = session_.BookRect;
  m.bookRect = {book.x(), book.y(), book.width(), book.height()};
  const QRect& dialog = session_.DialogRect;
  m.dialogRect = {dialog.x(), dialog.y(), dialog.width(), dialog.height()};
  m.optionWindowPos = {session_.OptionWindowPos.x(), session_.OptionWindowPos.y()};
  m.readerOptions = session_.options;
  m.readerOptions.linkListHold = false;
  for (const auto& e : session_.RecentFiles) m.history.push_back(std::make_unique<TFileItem>(*e));
  // The layout the reader chose, not a fit of the window to a smaller screen.
  m.option = session_.StoredOption();
  m.shortcuts = actions_.shortcuts();
  m.tools = session_.Tools;
  m.filters = session_.Filters;
  return m;
}

// ---------------------------------------------------------------- life cycle

void TForm1::showEvent(QShowEvent* e) {
  // A spontaneous show, sent by the window system for example on a restore, does not run FormShow;
  // only an explicit show() does.
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  guarded([this] { FormShow(); });
}

void TForm1::FormShow() {
  // Only the first show goes on: later shows return before the receiver and the book window are
  // touched.
  const bool first = !shownOnce_;
  shownOnce_ = true;
  if (!first) return;
  // Frames of other starts wait until the window is there.
  if (receiver_) receiver_->release();
  // With aut_open set, the book window opens once, on the first show.
  if (session_.options.aut_open) ActionBookExecute(this);
}

void TForm1::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) FormActivate();
    else FormDeactivate();
  } else if (e->type() == QEvent::WindowStateChange) {
    // D9: the window has no maximised state; a maximise request toggles full screen.
    if (windowState() & Qt::WindowMaximized) {
      // The maximised bit is cleared and the window restored before the toggle runs.
      setWindowState(windowState() & ~Qt::WindowMaximized);
      showNormal();
      // The platform may echo the request while we revert it: one request, one toggle.
      if (!maximisePending_) {
        maximisePending_ = true;
        // The toggle waits 50 ms, and maximisePending_ drops further maximise changes in that
        // time: two maximise notices 10 ms apart give a single full-screen toggle.
        QTimer::singleShot(50, this, [this] {
          maximisePending_ = false;
          guarded([this] { ActionOptionFullScreenExecute(this); });
        });
      }
    }
  }
}

// Either window's activation computes both scopes, so the order of the two events between
// the main and the book window does not matter.
void TForm1::FormActivate() { EnableActions(isActiveWindow(), BookActive()); }

// A hint left up would outlive the window's focus, so it is hidden first.
void TForm1::FormDeactivate() {
  hideHint();
  EnableActions(isActiveWindow(), BookActive());
}

// False while no book window exists or it has no widget.
bool TForm1::BookActive() {
  QWidget* w = book_ ? book_->widget() : nullptr;
  return w && w->isActiveWindow();
}

void TForm1::EnableActions(bool main, bool book) { actions_.EnableActions(main, book); }

// Closing the main window quits the whole application, even with the book window open; FormClose
// runs first, inside guarded.
void TForm1::closeEvent(QCloseEvent* e) {
  guarded([this] { FormClose(); });
  e->accept();
  QApplication::quit();
}

void TForm1::FormClose() {
  // closed_ makes a second close, for example from a quit signal after the close button, do
  // nothing.
  if (closed_) return;
  closed_ = true;
  if (book_) book_->close();
  // The book window closes first, then the settings are written.
  WriteSettingsNow();
  // A play may still read the bytes: stop it before they go.
  env_->stopSound();
  TurnSound.clear();
  env_->setTurnSound({});
}

void TForm1::WriteSettingsNow() {
  // The normal position is taken only outside full screen, so full-screen coordinates never
  // replace the saved one.
  if (!IsFullScreen()) session_.NormalPos = pos();
  // Both files are attempted and what failed is said; a close goes on all the same.
  std::vector<std::string> messages;
  // save returns one message per failure; these are shown after the attempt, and the close goes
  // on.
  guarded([&] { messages = store_->save(CollectSettings()); });
  for (const std::string& m : messages) ShowMessage(m);
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  // destroyed_ lets the destructor's call and an earlier one meet without clearing twice.
  destroyed_ = true;
  if (appHook_) qApp->removeEventFilter(appHook_.get());
  // The book window works on our lists: it goes first.
  book_.reset();
  // The names are turned into paths in the data folder and decoded from the local 8-bit encoding
  // for QFile.
  for (const char* name : kTemporaryFileNames) {
    QFile::remove(QFile::decodeName(QByteArray::fromStdString(DataFilePath(name))));
  }
  session_.ClearDisplayLines();
  session_.LinkList.clear();
  session_.PageLinks.clear();
  session_.RecentFiles.clear();
  session_.BookMarks.clear();
  session_.FileList.clear();
  session_.Tools.clear();
  session_.Filters.clear();
}

// ---------------------------------------------------------------- input

void TForm1::mousePressEvent(QMouseEvent* e) {
  // Only presses aimed at the window itself: the panels keep theirs.
  if (e->button() == Qt::RightButton) guarded([this] { ActionWindowPopUpExecute(this); });
  // Accepted so the press goes no further up the widget tree.
  e->accept();
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* e) {
  guarded([this] { ActionOptionFullScreenExecute(this); });
  e->accept();
}

// Drags without URLs are ignored, so the drop never reaches dropEvent.
void TForm1::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths;
  // Only local files are kept, encoded to 8 bits like the command-line arguments. A drop of one
  // local file and one web link passes one path; a drop of only links passes an empty list.
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) paths.push_back(QFile::encodeName(u.toLocalFile()).toStdString());
  e->acceptProposedAction();
  guarded([&] { WMDropFiles(paths); });
}

void TForm1::popupMainAt(QPoint global) {
  guarded([&] { menu_.menu->popup(global); });
}

// The menu opens at the button's top-right corner, in screen coordinates.
void TForm1::SpeedButtonMenuClick() { popupMainAt(SpeedButtonMenu->mapToGlobal(QPoint(SpeedButtonMenu->width(), 0))); }

// close() leads to closeEvent, so this writes the settings and quits like the close button.
void TForm1::ActionExitExecute(QObject*) { close(); }

void TForm1::ActionWindowPopUpExecute(QObject*) { popupMainAt(QCursor::pos()); }

void TForm1::ActionBookExecute(QObject*) {
  // No book window exists before FormCreate's last step, and then the action does nothing.
  if (!book_) return;
  // The book window lists the current document's folder.
  const std::string folder = ExtractFilePath(GetCurrentFileName(session_.RecentFiles));
  // The folder is scanned only when it exists as a directory; otherwise the book window shows as
  // it was.
  if (IsExistingDirectory(folder)) book_->scanFileList(folder, true, true);
  book_->show();
}

// Menu entry 0 is always visible: with no visible first item it takes the action's own caption.
// Other entries show only visible items, and with fewer items than menu entries the extra entries
// are left unchanged.
void TForm1::UpdateRecentMenu() {
  const auto items = RecentMenuItems(session_.RecentFiles);
  for (int i = 0; i < kRecentMenuCount && i < static_cast<int>(items.size()); ++i) {
    if (i > 0) menu_.recent[i]->setText(Q(items[i].caption));
    else menu_.recent[0]->setText(items[0].visible ? Q(items[0].caption)
                                                   : Q(actions_.at("ActionFileRecent0").caption));
    menu_.recent[i]->setVisible(i == 0 || items[i].visible);
  }
}

// ---------------------------------------------------------------- documents

void TForm1::ActionFileRecent0Execute() {
  // Nothing happens with an empty history, a null first entry or an empty current name.
  if (session_.RecentFiles.empty() || !session_.RecentFiles.front()) return;
  if (GetCurrentFileName(session_.RecentFiles).empty()) return;
  const bool laidOut = IsLaidOut();
  // A laid-out document asks to keep its view; otherwise a default landing is requested.
  session_.RequestLanding(laidOut ? Landing::KeepView() : Landing{});
  // A copy: opening moves history entries around and frees them.
  const TFileItem entry = *session_.RecentFiles.front();
  // Only web and local-file entries are reopened; any other kind returns before the book window is
  // refreshed.
  if (entry.Kind == fkWeb) {
    OpenUrl(entry.GetLocation(), entry.Rate);
  } else if (entry.Kind == fkLocalFile) {
    // A reload keeps the code page the document was opened with, a code page chosen by
    // "開き直す" too, rather than detecting it again: deliberate, a code page forced by hand
    // is the one the reader wants again when the file is re-read.
    const int charCode = laidOut ? static_cast<int>(CharCodeFromCodePage(session_.DocumentCodePage)) : 0;
    sources_->OpenFileItem(entry, false, -1, charCode, true, true);
  } else {
    return;
  }
  // The text index is rebuilt only when the book window has been shown before and list_text is
  // set.
  if (book_ && book_->everShown() && session_.options.list_text) book_->makeTextIndex();
  if (book_ && book_->isVisible()) book_->tabControlBookChange();
}

void TForm1::ResetStartParams() { session_.StartParams.Reset(); }
int TForm1::StartFilter() const { return session_.StartParams.StartFilter; }
int TForm1::StartCharCode() const { return session_.StartParams.StartCharCode; }
bool TForm1::ReopenAtStart() const { return session_.options.restart; }

void TForm1::OpenFileItem(const std::string& path, bool force, int filter, int charCode, bool keepBookSel,
                          bool rebuild) {
  // Builds a local-file entry from the path alone and hands it to the sources.
  TFileItem entry;
  entry.Kind = fkLocalFile;
  entry.Path = path;
  sources_->OpenFileItem(entry, force, filter, charCode, keepBookSel, rebuild);
}

void TForm1::OpenDirectory(const std::string& folder, int charCode, int filter) {
  sources_->OpenDirectory(folder, charCode, filter);
}

// The web fetch comes later: until then no page opens.
bool TForm1::OpenUrl(const std::string& url, int rate) { return sources_->OpenUrl && sources_->OpenUrl(url, rate); }

void TForm1::ParseParam(const std::string& arg) { sources_->ParseParam(arg); }

void TForm1::WMCopyData(const std::string& text) { sources_->WMCopyData(text); }

void TForm1::WMDropFiles(const std::vector<std::string>& paths) { sources_->WMDropFiles(paths); }

// ---------------------------------------------------------------- hosts

void TForm1::ShowMessage(const std::string& text) { env_->showMessage(this, text); }

void TForm1::Relayout(bool force, bool rebuild) {
  // The caption of a text without a title block is its file name.
  const std::string current = GetCurrentFileName(session_.RecentFiles);
  session_.SetDocumentName(FileNamePart(current));
  session_.switches().htmlImported = session_.HtmlImported;
  // layoutGeneration_ goes up on every relayout here and in ClearDisplayLines.
  ++layoutGeneration_;
  // A reload of the unchanged document lands where it was left.
  if (const std::optional<SourcePlace> reloaded = session_.TakeReloadPlace())
    session_.RequestLanding(Landing::At(*reloaded));
  // A window that would reach past the screen is held on it; the layout stored stays.
  if (force || !session_.state().laidOut) FitLayoutToScreen(true);
  // Whoever asked, a layout with another value the conversion reads converts again.
  if (ConversionStale(session_.state())) rebuild = true;
  // The request is read before the engine runs and handed to Landed afterwards, so the place set
  // above or by the caller is the one marked as landed.
  const Landing asked = session_.LandingRequest();
  engine_->Relayout(force, rebuild);
  session_.Landed(asked);
}

bool TForm1::ReopenCurrentKeepingPlace(bool force, int filter) {
  // The dialog's new layout, as for its relayout: refitted for good where too large.
  if (force && IsLaidOut()) FitLayoutToScreen(false);
  // The held place is picked up by Relayout through TakeReloadPlace if the reopen lays out again.
  session_.HoldPlaceForReload();
  struct Scope {
    ReaderSession& s;
    // The destructor drops the place on every way out of this method, including an exception, so
    // it cannot reach a later, unrelated Relayout.
    ~Scope() { s.DropReloadPlace(); }
  } scope{session_};
  return sources_->ReopenCurrent(force, filter);
}

// geometry is also passed as Relayout's force flag, so a change of size refits and forces the
// layout, while a font or ruby step only relayouts.
void TForm1::RelayoutKeepingPlace(bool geometry, bool rebuild, const Landing& otherwise) {
  // The reader changed the layout: a page too large for the screen is refitted for good.
  if (geometry) FitLayoutToScreen(false);
  session_.RequestLanding(session_.KeepingPlace(otherwise));
  Relayout(geometry, rebuild);
}

void TForm1::ClearDisplayLines() {
  ++layoutGeneration_;
  session_.ClearDisplayLines();
}

// Raises and activates the window; the instance receiver calls this once another start's hand-over
// is done.
void TForm1::ForceForeground() {
  raise();
  activateWindow();
}

bool TForm1::IsFullScreen() { return session_.fullScreen; }

void TForm1::ExecuteFullScreen() { ActionOptionFullScreenExecute(this); }

// Each switch and its action's check are set together, and mirrorAll refreshes the menu items from
// the actions.
void TForm1::SetMomentaryToggles(bool autIndent, bool reWrap, bool toRuby) {
  // The switches are the document's; the checks show them.
  session_.switches().autoIndent = autIndent;
  session_.switches().reWrap = reWrap;
  session_.switches().toRuby = toRuby;
  actions_.at("ActionMomentaryAutoIndent").checked = autIndent;
  actions_.at("ActionMomentaryReWrap").checked = reWrap;
  actions_.at("ActionMomentaryToRuby").checked = toRuby;
  menu_.mirrorAll();
}

FileListOrder TForm1::GetFileListOrder() {
  return FileListOrderOf(session_.options);
}

// Both book calls do nothing while no book window exists.
void TForm1::ScanFileList(const std::string& folder) {
  if (book_) book_->scanFileList(folder, false);
}

void TForm1::RefreshBookTab() {
  if (book_) book_->tabControlBookChange();
}

void TForm1::hideStartUpPanel() { PanelStartUp->hide(); }

void TForm1::enablePageButtons() {
  SpeedButtonNext->setEnabled(true);
  SpeedButtonBack->setEnabled(true);
}

void TForm1::showTitle(const std::string& titleUtf8) { setWindowTitle(Q(MainCaption(titleUtf8))); }

void TForm1::ApplyParamPosition(int& currentPage) {
  // The start parameters are reset right after use, so they place only one document.
  sources_->ApplyParamPosition(currentPage, session_.state().displayLines);
  session_.StartParams.Reset();
}

QImage TForm1::loadPicture(const std::string& pathUtf8) {
  QImage img;
  // On failure an empty image is returned, whatever the load left in img.
  if (!LoadPicture(pathUtf8, img)) return QImage();
  return img;
}

QImage TForm1::loadResourcePicture(const std::string& name, const std::string& type) {
  QImage img;
  if (!LoadResourcePicture(name, type, img)) return QImage();
  return img;
}

void TForm1::setBottomBars(const QImage& slider, const QImage& text, const QImage& menu) {
  // A null image leaves its panel as it was. PanelBottomBase takes the text image too, and
  // SliderBitmap is stored even when it is null.
  auto paint = [](QWidget* w, const QImage& img) {
    if (img.isNull()) return;
    QPalette pal = w->palette();
    pal.setBrush(QPalette::Window, QBrush(img));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
  };
  SliderBitmap = slider;
  paint(PanelBottomCenter, slider);
  paint(PanelBottomText, text);
  paint(PanelBottomMenu, menu);
  paint(PanelBottomBase, text);
}

void TForm1::setPageLabelColour(QRgb colour) {
  QPalette pal = LabelPage->palette();
  pal.setColor(QPalette::WindowText, QColor(colour));
  LabelPage->setPalette(pal);
}

void TForm1::applyPanelLayout(const PanelLayout& l) {
  if (l.clearConstraints) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // Sizes arrive as 64-bit values and are capped at QWIDGETSIZE_MAX before the cast to int.
  const int w = static_cast<int>(std::min<int64_t>(l.baseWidth, QWIDGETSIZE_MAX));
  const int h = static_cast<int>(std::min<int64_t>(l.baseHeight, QWIDGETSIZE_MAX));
  const int bar = PanelLayout::kBottomBarHeight;
  PanelBase->setGeometry(static_cast<int>(l.baseLeft), static_cast<int>(l.baseTop), w, h);
  // The view takes the height above the bar, never below 0: a height of 10 with a 20-pixel bar
  // gives 0.
  PanelView->setGeometry(0, 0, w, std::max(0, h - bar));
  ImageView_->setGeometry(PanelView->rect());
  PanelStartUp->setGeometry(PanelView->rect());
  PanelBottomBase->setGeometry(0, std::max(0, h - bar), w, bar);
  PanelBottomText->setGeometry(0, 0, static_cast<int>(l.bottomTextWidth), bar);
  const int center = static_cast<int>(std::min<int64_t>(l.bottomCenterWidth, QWIDGETSIZE_MAX));
  PanelBottomCenter->setGeometry(static_cast<int>(l.bottomTextWidth), 0, center, bar);
  UxTrackBarPage->setGeometry(PanelBottomCenter->rect());
  ProgressBarPage->setGeometry(PanelBottomCenter->rect());
  // The menu part is right-aligned: a width of 300 and a menu width of 70 put it at x 230.
  PanelBottomMenu->setGeometry(std::max(0, w - static_cast<int>(l.bottomMenuWidth)), 0,
                               static_cast<int>(l.bottomMenuWidth), bar);
  HintWidth = l.HintWidth;
  if (l.setClientSize) {
    fitSize_ = QSize(static_cast<int>(std::min<int64_t>(l.clientWidth, QWIDGETSIZE_MAX)),
                     static_cast<int>(std::min<int64_t>(l.clientHeight, QWIDGETSIZE_MAX)));
    // Never past the screen, also where the smallest page is still larger.
    const QSize room = RoomOnScreen();
    // Outside full screen the size is cut to the room on screen: a 1400 by 900 fit with 1280 by
    // 1000 of room becomes 1280 by 900.
    if (!room.isEmpty() && !IsFullScreen()) fitSize_ = fitSize_.boundedTo(room);
    // Started first: the resize events of this fit start no drag.
    fitClock_.start();
    resize(fitSize_);
    KeepOnScreen();  // a larger layout may reach past the screen's edge
  }
}

void TForm1::KeepOnScreen() {
  // Full screen, as the session or the window state records it, leaves the position alone.
  if (IsFullScreen() || (windowState() & Qt::WindowFullScreen)) return;
  // pos() is the frame's corner; the frame's size counts once the window manager framed it.
  const QRect frame(pos(), frameGeometry().size());
  const QPoint to = ClampToVisibleScreen(frame).topLeft();
  if (to != pos()) move(to);
}

QSize TForm1::screenSize() {
  const QScreen* s = screen();
  // With no screen, a 1280 by 1024 size is assumed.
  return s ? s->size() : QSize(1280, 1024);
}

// Page coordinates are measured from ImageView_, so they are mapped through it to the screen.
QPoint TForm1::mapToScreen(QPoint imagePoint) { return ImageView_->mapToGlobal(imagePoint); }

// The rate is stored in history entry 0, the current document's entry.
void TForm1::setHistoryPosition(int32_t rate) { SetHistoryPosition(session_.RecentFiles, 0, rate); }

std::string TForm1::currentFileName() { return GetCurrentFileName(session_.RecentFiles); }

}  // namespace yomira
