// Every dialog at the UI font and at one size larger: no label, check box, button or table
// text is cut by its widget, and no two sibling widgets overlap. The widget tree of each dialog is
// walked as built, shown and laid out.
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/option_defaults.h"
#include "platform/shell_env.h"
#include "windows/controls/open_dialog_ex.h"
#include "windows/controls/qt_translation.h"
#include "windows/controls/ux_find_dialog.h"
#include "windows/controls/ux_spin_edit.h"
#include "windows/settings/settings_dialog.h"
#include "tools/still_setup_host.h"
#include "windows/tools_dialog/tools_dialog.h"
#include "windows/url_dialog.h"

namespace yomira {
namespace {

// Strips mnemonic ampersands the way a widget shows its text: a doubled "&&" is parked as a \x01
// control character, the single ampersands are removed, and the parked pairs come back as one "&".
// For example, "&Save && Quit" becomes "Save & Quit".
QString Shown(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  out.remove(QLatin1Char('&'));
  out.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return out;
}

std::string Name(const QWidget* w) {
  // Falls back to the class name from the meta-object, so every fault line names a widget even
  // when it has no object name.
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  return name.toStdString();
}

// One line per fault under root: a text its widget cuts, two siblings that overlap.
std::vector<std::string> FitFaults(QWidget* root) {
  // Collects the faults rather than stopping at the first, so one run reports every cut text and
  // overlap in the dialog.
  std::vector<std::string> faults;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  // Root goes first because findChildren returns only descendants, and root must also be checked
  // as a parent of siblings.
  all.prepend(root);
  for (QWidget* w : all) {
    // Separate windows (popups and the like) and widgets hidden under root are skipped, but root
    // itself is always checked.
    if (w != root && (w->isWindow() || !w->isVisibleTo(root))) continue;
    // Uses each widget's own font, so a per-widget font override is what gets measured.
    const QFontMetrics fm(w->font());
    // Only single-line text can be measured by its advance, so empty, word-wrapped and rich-text
    // labels are passed over.
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap() &&
                                            l->textFormat() != Qt::RichText) {
      // Mnemonic stripping applies only to labels with a buddy; a label without one is measured
      // with its text as written.
      const QString text = l->buddy() ? Shown(l->text()) : l->text();
      // The room is the contents rect minus the label's margin on every side. For example, a
      // 100x20 label without a frame and with margin 2 has 96x16.
      const QRect room = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
      if (fm.horizontalAdvance(text) > room.width() || fm.height() > room.height())
        faults.push_back("label " + Name(l) + " \"" + text.toStdString() + "\" " + std::to_string(fm.horizontalAdvance(text)) +
                         "x" + std::to_string(fm.height()) + " in " + std::to_string(room.width()) + "x" +
                         std::to_string(room.height()));
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      // Check and radio boxes are judged by their size hint, which takes in the indicator and
      // spacing as well as the text.
      const QSize need = w->sizeHint();
      if (need.width() > w->width() || need.height() > w->height())
        faults.push_back("box " + Name(w) + " needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()) +
                         ", has " + std::to_string(w->width()) + "x" + std::to_string(w->height()));
    } else if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty()) {
      const QString text = Shown(b->text());
      // A button needs its text plus 4 px. A text 60 px wide fits a button 64 px wide but not one
      // 63 px wide.
      if (fm.horizontalAdvance(text) + 4 > b->width() || fm.height() > b->height())
        faults.push_back("button " + Name(b) + " \"" + text.toStdString() + "\" in " + std::to_string(b->width()) + "x" +
                         std::to_string(b->height()));
    } else if (auto* t = qobject_cast<QTableView*>(w); t && t->model()) {
      // Every header caption and cell text whole in its column, and no column past the view.
      QStyle* style = t->style();
      // Cell text needs the focus-frame margin plus one pixel on each side. With a margin of 2
      // that is 6 px.
      const int cellPad = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
      const int headerPad = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, t);
      // Captions are measured in the header's font, which can differ from the view's font in fm.
      const QFontMetrics headerFm(t->horizontalHeader()->font());
      QAbstractItemModel* m = t->model();
      // Sum of the widths of the visible columns, compared with the viewport after the loop.
      int right = 0;
      for (int c = 0; c < m->columnCount(); ++c) {
        // A hidden column is neither checked nor counted in the sum.
        if (t->isColumnHidden(c)) continue;
        const int width = t->columnWidth(c);
        right += width;
        // Captures width and c by reference, so each fault names the column being walked.
        auto check = [&](const QString& text, const QFontMetrics& metrics, int pad, const char* where) {
          if (metrics.horizontalAdvance(text) + pad > width)
            faults.push_back(std::string(where) + " of " + Name(t) + " column " + std::to_string(c) + " \"" +
                             text.toStdString() + "\" " + std::to_string(metrics.horizontalAdvance(text) + pad) + " in " +
                             std::to_string(width));
        };
        check(m->headerData(c, Qt::Horizontal).toString(), headerFm, headerPad, "caption");
        // Every row of the column is measured, using the display text of each cell in the view's
        // own font.
        for (int r = 0; r < m->rowCount(); ++r) check(m->index(r, c).data().toString(), fm, cellPad, "cell");
      }
      // The viewport width is used, not the view's, so space taken by the headers and scroll bars
      // does not count as room.
      if (right > t->viewport()->width())
        faults.push_back("columns of " + Name(t) + " " + std::to_string(right) + " wide in " +
                         std::to_string(t->viewport()->width()));
    } else if (auto* s = qobject_cast<UxSpinEdit*>(w)) {
      if (s->width() < s->widthForDigits(UxSpinEdit::kShownDigits))
        faults.push_back("spin edit " + Name(s) + " shows fewer than four digits: " + std::to_string(s->width()));
    }
    // Siblings: the visible child widgets of w, pairwise.
    std::vector<QWidget*> kids;
    // Only direct children are taken, so overlap is checked within one level; deeper levels are
    // covered when the walk reaches each child as w.
    for (QObject* o : w->children()) {
      auto* c = qobject_cast<QWidget*>(o);
      // A size grip sits in its corner over whatever is there, by design.
      if (c && !c->isWindow() && c->isVisibleTo(root) && !qobject_cast<QSizeGrip*>(c)) kids.push_back(c);
    }
    // Each pair is tested once, in parent coordinates. QRect::intersects needs a shared pixel, so
    // widgets that only touch edge to edge pass.
    for (size_t i = 0; i < kids.size(); ++i)
      for (size_t j = i + 1; j < kids.size(); ++j)
        if (kids[i]->geometry().intersects(kids[j]->geometry()))
          faults.push_back("overlap in " + Name(w) + ": " + Name(kids[i]) + " and " + Name(kids[j]));
  }
  return faults;
}

// The application font one size up (or as it is) while a case runs.
class FontScope {
 public:
  // Sets the application font to the given pixel size and puts the saved font back on destruction,
  // so later cases and tests see the original font.
  explicit FontScope(int pixels) : saved_(QApplication::font()) {
    QFont f = saved_;
    f.setPixelSize(pixels);
    QApplication::setFont(f);
  }
  ~FontScope() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

// Host objects the dialogs are built against. A fresh set is made for each case, so an entry one
// builder adds (such as the tool in Tools) does not carry over.
struct Hosts {
  tools::StillSetupHost setup;
  ToolItemList tools, filters;
  ActionCatalogue catalogue;
  NullShellEnv env;
  struct Url : UrlDialogHost {
    // One fixed history entry and no start-up panel, so the URL dialog is laid out with a filled
    // history.
    std::vector<std::string> HistoryUrls() override { return {"http://example.invalid/a"}; }
    bool StartUpPanelVisible() override { return false; }
    void ShowEasterEgg() override {}
  } url;
  TOpenDialogEx open{nullptr};
};

struct DialogCase {
  const char* name;
  // Builds the dialog in one of its states; the caller shows it.
  std::function<std::unique_ptr<QWidget>(Hosts&)> build;
  // Turns it to its next state after showing; false when there is none.
  std::function<bool(QWidget*, int step)> step;
};

// Adds one tool with a caption, path and parameter, so the tools dialog has filled text to
// measure.
std::unique_ptr<QWidget> Tools(Hosts& h) {
  TToolItem tool;
  tool.Caption = "Editor";
  tool.FilePath = "/usr/bin/gedit";
  tool.Param = "%F";
  h.tools.push_back(tool);
  ToolsDialogSetup setup{h.tools, h.filters, h.catalogue, h.env};
  return std::make_unique<TForm4>(setup);
}

const DialogCase kDialogs[] = {
    {"settings dialog",
     [](Hosts& h) { return std::unique_ptr<QWidget>(new TForm2(h.setup, nullptr)); },
     [](QWidget* w, int step) {
       // Settings pages 0 and 1 are visited, and step 0 selects the first page explicitly.
       if (step > 1) return false;
       static_cast<TForm2*>(w)->PageControlOption->setCurrentIndex(step);
       return true;
     }},
    {"tools dialog", Tools,
     [](QWidget* w, int step) {
       // Tabs 0 to 3 of the tools dialog are visited in turn.
       if (step > 3) return false;
       static_cast<TForm4*>(w)->TabControlBase->setCurrentIndex(step);
       return true;
     }},
    {"URL dialog", [](Hosts& h) { return std::unique_ptr<QWidget>(new TForm5(nullptr, h.url)); }, nullptr},
    {"open dialog",
     [](Hosts& h) {
       // The list, index and filter are set before Build is called; the filter pairs each
       // description with its pattern, separated by bars.
       h.open.setCharCodeList({"(自動)", "Shift-JIS", "EUC-JP", "ISO-2022-JP", "UTF7", "UTF8", "UTF8N"});
       h.open.setCharCodeIndex(0);
       h.open.Filter = QString::fromUtf8("テキスト文章(*.txt)|*.txt|すべてのファイル|*");
       // The built dialog is handed to the case as a plain QWidget, while the TOpenDialogEx object
       // itself stays in Hosts.
       return std::unique_ptr<QWidget>(h.open.Build().release());
     },
     nullptr},
    {"find dialog", [](Hosts&) { return std::unique_ptr<QWidget>(new UxFindDialog(nullptr)); }, nullptr},
};

TEST(WindowFit, NoTextIsCutAndNoSiblingsOverlap) {
  // Qt's own texts as the reader shows them.
  InstallQtTranslation(*QCoreApplication::instance());
  // QFontInfo gives the resolved pixel size even when the font is given in points. A base of 11 is
  // tested at 12 and 14 px, and a base of 13 at 13 and 15 px.
  const int base = QFontInfo(QApplication::font()).pixelSize();
  for (int pixels : {std::max(12, base), std::max(12, base) + 2}) {
    FontScope font(pixels);
    for (const DialogCase& c : kDialogs) {
      // Hosts is declared before w, so w, which may refer to it, is destroyed first.
      Hosts hosts;
      std::unique_ptr<QWidget> w = c.build(hosts);
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << c.name;
      // With a step function, step n is applied and the loop stops once it returns false; without
      // one, the dialog is checked once, as built.
      for (int step = 0;; ++step) {
        if (c.step && !c.step(w.get(), step)) break;
        // Lets the layout catch up with the page or tab switch before anything is measured.
        QCoreApplication::processEvents();
        for (const std::string& fault : FitFaults(w.get()))
          ADD_FAILURE() << c.name << " at " << pixels << " px, state " << step << ": " << fault;
        if (!c.step) break;
      }
      w->hide();
    }
  }
}

// The checker itself finds what it is for.
TEST(WindowFitCheck, FindsACutLabelAndOverlappingSiblings) {
  // The cut label is 30 px wide; the other label at (20,10) shares x 20–29 and y 10–19 with it, so
  // exactly two faults are expected, and "x" in 40x20 adds none.
  QWidget root;
  root.resize(200, 100);
  auto* cut = new QLabel(QStringLiteral("a label far too long for its box"), &root);
  cut->setGeometry(0, 0, 30, 20);
  auto* other = new QLabel(QStringLiteral("x"), &root);
  other->setGeometry(20, 10, 40, 20);
  root.show();
  const std::vector<std::string> faults = FitFaults(&root);
  // Requires exactly two faults, so any spurious fault also fails the self-test.
  ASSERT_EQ(faults.size(), 2u);
  auto has = [&](const char* word) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(word) != std::string::npos; });
  };
  EXPECT_TRUE(has("\"a label far too long for its box\""));
  EXPECT_TRUE(has("overlap"));
}

TEST(WindowFitCheck, FindsACutTableCellAndColumnsPastTheView) {
  // Column 0, 60 px wide, cannot hold the long cell. The columns total 360 px in a 200 px view.
  // Faults are pushed column by column before the width check, so the cell comes first.
  QStandardItemModel model(1, 2);
  model.setHorizontalHeaderLabels({QStringLiteral("a"), QStringLiteral("b")});
  model.setItem(0, 0, new QStandardItem(QStringLiteral("a cell far too long for its column")));
  model.setItem(0, 1, new QStandardItem(QStringLiteral("x")));
  QTableView root;
  root.setModel(&model);
  root.resize(200, 100);
  root.setColumnWidth(0, 60);
  root.setColumnWidth(1, 300);
  root.show();
  const std::vector<std::string> faults = FitFaults(&root);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("\"a cell far too long for its column\""), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("columns of"), std::string::npos) << faults[1];
}

}  // namespace
}  // namespace yomira
