// The window border drag. Qt reports neither the start nor the end of a drag: each resize
// event is a step (a preview of the font or the grid the new size gives, in the hint
// window), and the drag counts as ended when no step came for a while and no pointer
// button is held. From the first step the pointer is looked at often, so Ctrl is known as
// it was when the button was let go, whatever it does after.
#include <QCursor>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "engine/render/Fitting.h"
#include "platform/shell_env.h"
#include "ui/guard.h"
#include "shell/main_window.h"
#include "windows/controls/hint_window.h"

#if defined(YOMIRA_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace yomira {
namespace {

constexpr int kSizeMoveQuiet = 300;  // ms without a step that end a drag
constexpr int kPointerLook = 30;     // ms between looks at the pointer during a drag

// The pointer's buttons and Ctrl from the X server in one query (the window manager holds
// the pointer during a drag, so no event tells them). Elsewhere no button is known and the
// quiet time alone ends a drag.
TForm1::PointerState LookAtThePointer() {
#if defined(YOMIRA_HAVE_XCB)
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    xcb_query_pointer_reply_t* reply =
        it.rem ? xcb_query_pointer_reply(c, xcb_query_pointer(c, it.data->root), nullptr) : nullptr;
    if (reply) {
      const uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
      const TForm1::PointerState state{(reply->mask & buttons) != 0, (reply->mask & XCB_MOD_MASK_CONTROL) != 0};
      free(reply);
      return state;
    }
  }
#endif
  return {false, (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0, false};
}

// What a size would give, clamped to the ranges the record keeps.
struct SizePreview {
  int32_t f, r, c, v;
};

}  // namespace

void TForm1::bindWindowResize() {
  TimerSizeMoveEnd = new QTimer(this);
  TimerSizeMoveEnd->setObjectName(QStringLiteral("TimerSizeMoveEnd"));
  TimerSizeMoveEnd->setInterval(kPointerLook);
  connect(TimerSizeMoveEnd, &QTimer::timeout, this, [this] {
    guarded([this] {
      if (!sizeMoveStep_.isValid() || sizeMoveStep_.hasExpired(kSizeMoveQuiet))
        WMExitSizeMove();
      else
        LookAtPointer();
    });
  });
  queryPointer = [] { return LookAtThePointer(); };
}

void TForm1::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  guarded([&] { WMSizing(e->size()); });
}

bool TForm1::OwnFitAnswered() const { return !fitClock_.isValid() || fitClock_.hasExpired(kSizeMoveQuiet); }

bool TForm1::sizeMoveEndPending() const { return TimerSizeMoveEnd->isActive(); }

void TForm1::SetPointerQuery(std::function<PointerState()> query) { queryPointer = std::move(query); }

TForm1::PointerState TForm1::LookAtPointer() {
  const PointerState now = queryPointer ? queryPointer() : PointerState{};
  DragWatch& w = dragWatch_;
  if (now.buttonHeld) {
    w.seenDown = true;
    w.ctrlDown = now.ctrl;
    w.ctrlUp.reset();
  } else if (now.buttonsKnown && !w.ctrlUp) {
    // The release, or a window manager that resizes only when the button is let go.
    w.ctrlUp = now.ctrl;
  }
  return now;
}

void TForm1::WMSizing(QSize client) {
  if (!IsLaidOut() || IsFullScreen()) return;
  if (client == PanelBase->size()) return;
  // The program's own fit, and the window manager's answer to it: the window keeps it
  // until the next drag.
  if (!OwnFitAnswered()) return;

  // The first step of a drag starts the looks at the pointer.
  if (!TimerSizeMoveEnd->isActive()) {
    dragWatch_ = {};
    TimerSizeMoveEnd->start();
  }
  sizeMoveStep_.start();
  const TYomiraOption& o = session_.option();
  SizePreview p{o.f_size, o.ruby_size, o.c_size, o.v_size};
  // The preview shows the mode of Ctrl now; the end of the drag decides by the release.
  const int mode = LookAtPointer().ctrl ? o.ResizeCtrl : o.Resize;
  if (mode == 1) {
    const FontFit fit = FontForWindow(o, client.height(), client.width());
    p.f = fit.f_size;
    p.r = fit.ruby_size;
  } else if (mode == 2) {
    const GridFit fit = GridForWindow(o, client.height(), client.width());
    p.c = fit.c_size;
    p.v = fit.v_size;
  }
  p.f = std::clamp(p.f, 6, 256);
  p.r = std::clamp(p.r, 0, 256);
  p.c = std::clamp(p.c, 5, 256);
  p.v = std::clamp(p.v, 10, 512);
  const QString text = QStringLiteral("文字サイズ : %1\nルビサイズ : %2\n行数×字数 : %3×%4")
                           .arg(p.f)
                           .arg(p.r)
                           .arg(p.c)
                           .arg(p.v / 2);
  const QSize size = HintWindow_->measure(text, client.width());
  HintWindow_->showAt(QRect(QCursor::pos() + QPoint(16, 0), size), text);
}

void TForm1::WMExitSizeMove() {
  const PointerState now = LookAtPointer();
  // Still dragging, only holding still: the looks go on.
  if (now.buttonHeld) {
    if (!TimerSizeMoveEnd->isActive()) TimerSizeMoveEnd->start();
    return;
  }
  // Ctrl as it was when the button was let go, whatever it did before or after: held at
  // the last look that saw the button down, or already at the first look after the
  // release (pressed just before it). Where no button is known, Ctrl now.
  const DragWatch& w = dragWatch_;
  const bool ctrl = w.ctrlUp ? (w.seenDown && w.ctrlDown) || *w.ctrlUp : now.ctrl;
  dragWatch_ = {};
  TimerSizeMoveEnd->stop();
  hideHint();
  if (!IsLaidOut() || IsFullScreen()) return;
  if (size() == PanelBase->size()) return;
  const int mode = ctrl ? session_.option().ResizeCtrl : session_.option().Resize;
  if (mode == 1 || mode == 2) {
    const bool grid = FitOptionToClient(mode, size());
    RelayoutKeepingPlace(true, grid, grid ? session_.SavedPosition() : Landing{});
  } else {
    // The page is drawn again; the window keeps the dragged size.
    session_.option().Validate();
    RelayoutKeepingPlace(false, false);
  }
}

bool TForm1::FitOptionToClient(int mode, QSize client) {
  bool grid = false;
  if (mode == 1) {
    // The ruby size follows the new font size.
    const FontFit fit = FontForWindow(session_.option(), client.height(), client.width());
    session_.option().f_size = fit.f_size;
    session_.option().ruby_size = fit.ruby_size;
  } else if (mode == 2) {
    const GridFit fit = GridForWindow(session_.option(), client.height(), client.width());
    session_.option().c_size = fit.c_size;
    session_.option().v_size = fit.v_size;
    grid = true;
  }
  session_.option().Validate();
  return grid;
}

QSize TForm1::RoomOnScreen() const {
  const ShellEnv::ScreenArea area = env_->availableArea(const_cast<TForm1*>(this));
  if (area.width <= 0 || area.height <= 0) return {};
  // The frame's decoration counts once the window manager framed the window.
  const QSize decoration = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
  return (QSize(area.width, area.height) - decoration).expandedTo(QSize(1, 1));
}

void TForm1::FitLayoutToScreen(bool hold) {
  if (!session_.state().documentLoaded || IsFullScreen()) return;
  const QSize room = RoomOnScreen();
  if (room.isEmpty()) return;
  const PanelLayout need = yomira::FitWindowToLayout(session_.option(), false, QSize());
  if (need.clientWidth <= room.width() && need.clientHeight <= room.height()) return;
  // The plain drag's mode lays the page out for the window it gets; a mode that refits
  // nothing would leave the bar below the screen, so the font is fitted then.
  const int mode = session_.option().Resize == 2 ? 2 : 1;
  const QSize client(static_cast<int>(std::min<int64_t>(need.clientWidth, room.width())),
                     static_cast<int>(std::min<int64_t>(need.clientHeight, room.height())));
  if (hold) session_.BeginHeldFit();
  else session_.DropHeldFit();
  FitOptionToClient(mode, client);
  // The fit rounds the cells up in pairs: where that passes the room, step back until the
  // page, its bar included, is on the screen.
  TYomiraOption& o = session_.option();
  for (int step = 0; step < 256; ++step) {
    const PanelLayout page = yomira::FitWindowToLayout(o, false, QSize());
    const bool tall = page.clientHeight > room.height(), wide = page.clientWidth > room.width();
    if (!tall && !wide) break;
    const TYomiraOption before = o;
    if (mode == 2) {
      // The grid gives way; the font stays as the reader chose it.
      if (tall) o.v_size -= 2;
      if (wide) --o.c_size;
    } else {
      // A page too wide gives up its ruby first, then its font.
      if (tall || (wide && o.ruby_size <= 0)) --o.f_size;
      if (wide && o.ruby_size > 0) --o.ruby_size;
    }
    o.Validate();
    if (o == before) break;  // at the smallest layout
  }
  if (hold) session_.EndHeldFit();
}

}  // namespace yomira
