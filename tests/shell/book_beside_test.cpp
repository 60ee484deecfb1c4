// The book window beside the main window while the main window's frame changes: the
// document that replaces the start-up panel, layout steps, the fit at the end of a border
// drag and a move. Neither window lies over the other, until the reader places the book.
#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/book_port.h"
#include "tests/shell/recording_form.h"

namespace yomira {
namespace {

class BookBeside : public test::FormFixture {};

TEST_F(BookBeside, TheBookWindowFollowsTheMainWindowsFrameUntilTheReaderMovesIt) {
  auto f = Make();
  // The fit at the end of a drag: no key held, no button down.
  f->SetPointerQuery([] { return TForm1::PointerState{}; });
  // The test screen is small (800 x 600): the main window starts in its corner.
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
  f->move(screen.topLeft());
  f->actions().at("ActionBook").run(nullptr);
  ASSERT_TRUE(f->book()->isVisible());
  QWidget* book = f->book()->widget();
  auto apart = [&](const char* when) {
    QCoreApplication::processEvents();
    const QRect main = f->frameGeometry(), own = book->frameGeometry();
    EXPECT_FALSE(main.intersects(own)) << when << ": main " << main.x() << "," << main.y() << " " << main.width() << "x"
                                       << main.height() << ", book " << own.x() << "," << own.y();
    // Touching it, on the screen.
    EXPECT_TRUE(own.left() == main.right() + 1 || own.right() + 1 == main.left()) << when;
    EXPECT_TRUE(screen.contains(own)) << when;
  };
  apart("beside the start-up panel");

  Open(*f);
  ASSERT_GT(f->width(), 209);
  apart("after an open from the start-up panel");

  const int before = f->width();
  f->actions().at("ActionWindowColUp").run(nullptr);
  f->actions().at("ActionWindowColUp").run(nullptr);
  ASSERT_GT(f->width(), before);
  apart("after two Ctrl+Shift+Right");

  ASSERT_TRUE(QTest::qWaitFor([&] { return f->OwnFitAnswered(); }));
  const QSize stepped = f->size();
  f->resize(560, 480);
  apart("while the border is dragged");
  f->WMExitSizeMove();
  ASSERT_NE(f->size(), stepped);
  ASSERT_NE(f->size(), QSize(560, 480)) << "fitted to the layout";
  apart("after the fit at the end of the drag");

  f->move(f->pos() + QPoint(0, 30));
  apart("after a move of the main window");
  // Moved to the screen's right edge: no room there any more, the book goes left.
  f->move(screen.right() + 1 - f->frameGeometry().width(), f->y());
  apart("after a move to the screen's right edge");
  EXPECT_EQ(book->frameGeometry().right() + 1, f->frameGeometry().left());

  // Shown again by the book command while it is open: beside, where it already is.
  const QPoint there = book->pos();
  f->actions().at("ActionBook").run(nullptr);
  EXPECT_EQ(book->pos(), there);

  // The reader moves it: it stays there, whatever the main window does, and is saved.
  const QPoint mine = screen.topLeft() + QPoint(5, 600);
  book->move(mine);
  f->actions().at("ActionWindowColDown").run(nullptr);
  f->move(f->pos() + QPoint(-20, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(book->pos(), mine);
  f->actions().at("ActionBook").run(nullptr);
  EXPECT_EQ(book->pos(), mine);
  f->FormClose();
  EXPECT_EQ(f->session().BookRect.topLeft(), mine);
}

}  // namespace
}  // namespace yomira
