/*
 * Builds and runs a settings dialog with four tabs over one table, backed by a ToolListModel. The
 * tool and filter tabs edit lists of items; the two shortcut tabs edit action key codes through
 * the catalogue. Choosing a row fills the editors below (UpdateEditors). Typing in them marks that
 * row as pending (MarkPending). The Add, Edit, Delete, Up and Down actions write the editors'
 * values into the model's data and refresh the table. The layout uses fixed pixel positions,
 * widened by extraWidth_ when the shortcut tabs' texts need more room. When the dialog closes, the
 * owner's rebuild callbacks run once.
 */
#include "windows/tools_dialog/tools_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

#include "platform/datafolder.h"
#include "platform/file/regular_file.h"
#include "platform/shell_env.h"
#include "platform/text/cp932.h"
#include "windows/controls/window_util.h"
#include "windows/tools_dialog/shortcut_capture.h"
#include "windows/tools_dialog/tool_list_model.h"
#include "platform/path/path_parts.h"

namespace yomira {

namespace {

// Fixed pixel layout: labels at x 8, editors from x 110 and 330 wide, buttons at x 456 to the
// right of the 440-wide list. extraWidth_ later shifts only the tab bar, the list and the buttons,
// never the labels or editors.
constexpr int kLabelX = 8;
constexpr int kEditX = 110;
constexpr int kEditWidth = 330;
constexpr int kEditHeight = 22;
constexpr int kButtonX = 456;
constexpr int kListWidth = 440;
constexpr QSize kButtonSize(81, 26);

// The line edit's text as a UTF-8 std::string, untrimmed; callers trim it where blanks do not
// count.
std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

// A non-native file dialog for any file, in the run's remembered place.
std::optional<std::string> PickWithFileDialog(QWidget* parent, const std::string& startFile,
                                              const ToolsDialogSetup& setup) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromUtf8("すべてのファイル (*)"));
  if (!startFile.empty()) dialog.selectFile(QString::fromStdString(startFile));
  // Restored before exec so the dialog opens where it was last left. The rect is saved after exec
  // whether or not a file was accepted, so a cancelled dialog still remembers its place.
  if (setup.restoreDialogRect) setup.restoreDialogRect(&dialog);
  // The pick counts only when the dialog is accepted and has a selection; only the first selected
  // file is used.
  const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (setup.saveDialogRect) setup.saveDialogRect(&dialog);
  if (!ok) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

// The base class reads setup.owner before setup_ takes setup by move, because bases are built
// before members.
TForm4::TForm4(ToolsDialogSetup setup) : QDialog(setup.owner), setup_(std::move(setup)) {
  setObjectName("Form4");
  setWindowTitle(QString::fromUtf8("環境設定"));
  // Set before buildWidgets so that the row height and the column widths measured there use this
  // font.
  setFont(UiFont());
  buildWidgets();
}

TForm4::~TForm4() = default;

void TForm4::buildWidgets() {
  TabControlBase = new QTabBar(this);
  TabControlBase->setObjectName("TabControlBase");
  TabControlBase->setFocusPolicy(Qt::NoFocus);
  TabControlBase->setDrawBase(true);
  for (const char* caption : {"外部ツール", "外部フィルタ", "メインショートカット", "ブックショートカット"})
    TabControlBase->addTab(QString::fromUtf8(caption));
  TabControlBase->setGeometry(4, 4, kClientWidth - 8, 22);  // widened with the list below
  // Connected only after the tabs are added: adding the first tab makes it current and emits
  // currentChanged, which would otherwise run the change before the list exists.
  connect(TabControlBase, &QTabBar::currentChanged, this, [this] { TabControlBaseChange(); });

  Model = new ToolListModel(setup_.tools, setup_.filters, setup_.catalogue, this);
  ListViewTool = new QTableView(this);
  ListViewTool->setObjectName("ListViewTool");
  ListViewTool->setModel(Model);
  ListViewTool->setGeometry(8, 30, kListWidth, 240);
  ListViewTool->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewTool->setSelectionMode(QAbstractItemView::SingleSelection);
  // No in-place editing: every change goes through the editors below and the actions.
  ListViewTool->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewTool->setTabKeyNavigation(false);
  ListViewTool->verticalHeader()->hide();
  // A list view's rows: one line of text each.
  ListViewTool->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
  ListViewTool->setShowGrid(false);
  ListViewTool->horizontalHeader()->setSectionsClickable(false);
  ListViewTool->horizontalHeader()->setHighlightSections(false);
  ListViewTool->setWordWrap(false);
  // The selection stays visible while another control has the focus.
  QPalette pal = ListViewTool->palette();
  // The inactive highlight colours are copied from the active ones, so the selected row looks the
  // same whether or not the list has the focus.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  ListViewTool->setPalette(pal);
  // Every selection change refills the editors from the newly selected row.
  connect(ListViewTool->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateEditors(); });
  ListViewTool->setContextMenuPolicy(Qt::CustomContextMenu);

  auto label = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(name);
    return l;
  };
  LabelCaption = label("LabelCaption", "名前");
  LabelFilePath = label("LabelFilePath", "ファイル");
  LabelParam = label("LabelParam", "引数");
  LabelShortCut = label("LabelShortCut", "ショートカット");
  LabelFilter = label("LabelFilter", "対象拡張子");

  EditCaption = new QLineEdit(this);
  EditCaption->setObjectName("EditCaption");
  EditFilePath = new UxSpeedEdit(this);
  EditFilePath->setObjectName("EditFilePath");
  EditFilePath->setButtonCaption(QStringLiteral("…"));
  EditParam = new UxSpeedEdit(this);
  EditParam->setObjectName("EditParam");
  EditParam->setButtonCaption(QStringLiteral(">"));
  EditShortCut = new ShortcutCaptureEdit(this);
  EditShortCut->setObjectName("EditShortCut");
  EditFilter = new QComboBox(this);
  EditFilter->setObjectName("EditFilter");
  EditFilter->setEditable(true);
  EditFilter->setInsertPolicy(QComboBox::NoInsert);
  EditFilter->addItems({QStringLiteral("*.txt"), QStringLiteral("*.html,*.htm"), QStringLiteral("*")});
  EditFilter->setEditText(QString());
  // The editors are stacked 24 px apart from y 280; the labels start at 283, 3 px lower, so their
  // text lines up. Each label is 110 - 8 - 4 = 98 px wide.
  int y = 280;
  for (QWidget* edit : std::initializer_list<QWidget*>{EditCaption, EditFilePath, EditParam, EditShortCut, EditFilter}) {
    edit->setGeometry(kEditX, y, kEditWidth, kEditHeight);
    y += 24;
  }
  y = 283;
  for (QLabel* l : {LabelCaption, LabelFilePath, LabelParam, LabelShortCut, LabelFilter}) {
    l->setGeometry(kLabelX, y, kEditX - kLabelX - 4, 18);
    y += 24;
  }
  // Any text change marks the selected row pending; the editor filling done by UpdateEditors
  // itself is skipped through filling_.
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{EditCaption, EditFilePath, EditParam, EditShortCut})
    connect(e, &QLineEdit::textChanged, this, [this] { MarkPending(); });
  connect(EditFilter, &QComboBox::editTextChanged, this, [this] { MarkPending(); });
  connect(EditFilePath, &UxSpeedEdit::buttonClicked, this, [this] { EditFilePathButtonClick(); });
  connect(EditParam, &UxSpeedEdit::buttonClicked, this, [this] { EditParamButtonClick(); });

  // Each action wraps a member handler, so a button and a menu entry that share an action also
  // share its handler and its enabled state.
  auto action = [this](const char* name, const char* caption, void (TForm4::*handler)()) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  ActionEditAdd = action("ActionEditAdd", "追加(&A)", &TForm4::ActionEditAddExecute);
  ActionEditEdit = action("ActionEditEdit", "編集(&E)", &TForm4::ActionEditEditExecute);
  ActionEditDelete = action("ActionEditDelete", "削除(&D)", &TForm4::ActionEditDeleteExecute);
  ActionEditUp = action("ActionEditUp", "上へ(&U)", &TForm4::ActionEditUpExecute);
  ActionEditDown = action("ActionEditDown", "下へ(&N)", &TForm4::ActionEditDownExecute);
  // Only Add starts enabled; UpdateEditors enables the others once a row is selected.
  for (QAction* a : {ActionEditEdit, ActionEditDelete, ActionEditUp, ActionEditDown}) a->setEnabled(false);

  // A button mirrors its action: a click triggers the action, and the action's changed signal
  // copies its enabled state back. None of these buttons acts as the dialog's default.
  auto button = [this](const char* name, QAction* a, QPoint at) {
    auto* b = new QPushButton(a->text(), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(QRect(at, kButtonSize));
    b->setEnabled(a->isEnabled());
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    return b;
  };
  // Add, Edit and Delete stand beside the editors; Up and Down stand beside the top of the list.
  ButtonEditAdd = button("ButtonEditAdd", ActionEditAdd, {kButtonX, 280});
  ButtonEditEdit = button("ButtonEditEdit", ActionEditEdit, {kButtonX, 312});
  ButtonEditDelete = button("ButtonEditDelete", ActionEditDelete, {kButtonX, 344});
  ButtonEditUp = button("ButtonEditUp", ActionEditUp, {kButtonX, 30});
  ButtonEditDown = button("ButtonEditDown", ActionEditDown, {kButtonX, 62});
  // A font whose shortcut lists do not fit the list widens it, the dialog with it.
  extraWidth_ = std::max(0, ShortcutTabsWidth() - listRoom());
  if (extraWidth_ > 0) {
    TabControlBase->resize(TabControlBase->width() + extraWidth_, TabControlBase->height());
    ListViewTool->resize(ListViewTool->width() + extraWidth_, ListViewTool->height());
    for (QPushButton* b : {ButtonEditAdd, ButtonEditEdit, ButtonEditDelete, ButtonEditUp, ButtonEditDown})
      b->move(b->x() + extraWidth_, b->y());
  }

  QWidget* order[] = {ListViewTool, EditCaption,   EditFilePath,     EditParam,    EditShortCut, EditFilter,
                      ButtonEditAdd, ButtonEditEdit, ButtonEditDelete, ButtonEditUp, ButtonEditDown};
  // The tab order chains the list, then the editors top to bottom, then the buttons.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  PopupMenuTool = new QMenu(this);
  PopupMenuTool->setObjectName("PopupMenuTool");
  PopupMenuTool->addAction(ActionEditDelete);
  PopupMenuTool->addSeparator();
  PopupMenuTool->addAction(ActionEditUp);
  PopupMenuTool->addAction(ActionEditDown);
  // For a scroll area the request position is in viewport coordinates, so it is mapped from the
  // viewport.
  connect(ListViewTool, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { PopupMenuTool->popup(ListViewTool->viewport()->mapToGlobal(at)); });

  PopupMenuParam = new QMenu(this);
  PopupMenuParam->setObjectName("PopupMenuParam");
  // Each entry inserts its placeholder at the editor's cursor. The captured pointer refers to a
  // string literal, which lives for the whole run.
  auto param = [this](const char* caption, const char* inserts) {
    QAction* a = PopupMenuParam->addAction(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, [this, inserts] { EditParam->insert(QString::fromLatin1(inserts)); });
    return a;
  };
  param("%&F\tファイル名", "%F");
  param("%&D\tディレクトリ名", "%D");
  param("%&U\tURL", "%U");
  PopupMenuParam->addSeparator();
  // L and N are kept as members so EditParamButtonClick can hide them on the filters tab.
  MenuParamL = param("%&L\t行数(1～)", "%L");
  MenuParamN = param("%&N\t字数(1～)", "%N");

  // The tabs turn with Ctrl+Tab and Ctrl+Shift+Tab, round the four.
  auto turn = [this](int step) {
    // Adding count before the modulo keeps the index non-negative: from tab 0 with step -1, (0 - 1
    // + 4) % 4 gives 3.
    setTab((tab() + step + TabControlBase->count()) % TabControlBase->count());
  };
  for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::Key_Tab)})
    connect(new QShortcut(k, this), &QShortcut::activated, this, [turn] { turn(1); });
  // Ctrl+Shift+Tab may arrive as Backtab, so both sequences are bound.
  for (const QKeySequence& k :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
    connect(new QShortcut(k, this), &QShortcut::activated, this, [turn] { turn(-1); });
}

void TForm4::showEvent(QShowEvent* e) {
  const int clientWidth = kClientWidth + extraWidth_;
  // Fixed on every show, including extraWidth_. The dialog is centred on the available area of the
  // owner's screen, or of its own screen without an owner. For example, an area 1920 wide and a
  // dialog 600 wide give x = avail.x() + 660.
  setFixedSize(clientWidth, kClientHeight);
  QScreen* screen = setup_.owner ? setup_.owner->screen() : this->screen();
  if (screen) {
    const QRect avail = screen->availableGeometry();
    move(avail.x() + (avail.width() - clientWidth) / 2, avail.y() + (avail.height() - kClientHeight) / 2);
  }
  QDialog::showEvent(e);
  // Each show starts on the first tab. When it is already current, setCurrentIndex emits nothing,
  // so the change is run directly.
  if (TabControlBase->currentIndex() != 0) TabControlBase->setCurrentIndex(0);  // runs the change
  else TabControlBaseChange();
}

void TForm4::done(int result) {
  // closed_ makes the tool and filter rebuild callbacks run only once, on accept and reject alike,
  // even if done is called again.
  if (!closed_) {
    closed_ = true;
    if (setup_.buildToolActions) setup_.buildToolActions();
    if (setup_.buildFilterActions) setup_.buildFilterActions();
  }
  QDialog::done(result);
}

int TForm4::tab() const { return TabControlBase->currentIndex(); }

void TForm4::setTab(int t) {
  // Choosing the current tab emits no change signal, so the change is run directly to refresh the
  // list and the editors.
  if (t == tab()) TabControlBaseChange();
  else TabControlBase->setCurrentIndex(t);
}

int TForm4::EditingRow() const { return Model->editingRow(); }

int TForm4::selectedRow() const {
  const QModelIndexList rows = ListViewTool->selectionModel()->selectedRows();
  // -1 when no row, or more than one row, is selected.
  return rows.size() == 1 ? rows.first().row() : -1;
}

void TForm4::selectRow(int row) { selectAndShow(row); }

void TForm4::selectAndShow(int row) {
  // Out-of-range rows are ignored. ClearAndSelect with Rows selects the whole row and makes it
  // current, which emits selectionChanged and so refills the editors.
  if (row < 0 || row >= Model->rowCount()) return;
  const QModelIndex index = Model->index(row, 0);
  ListViewTool->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ListViewTool->scrollTo(index);
}

void TForm4::TabControlBaseChange() {
  const int t = tab();
  // The model switches first so that items(), FitColumns and UpdateEditors all see the new tab's
  // data.
  Model->setTab(t);
  const bool lists = t == kTabTools || t == kTabFilters;
  for (QWidget* w : std::initializer_list<QWidget*>{LabelCaption, EditCaption, LabelFilePath, EditFilePath, LabelParam,
                                                    EditParam, ButtonEditAdd, ButtonEditDelete, ButtonEditUp,
                                                    ButtonEditDown})
    w->setVisible(lists);
  LabelFilter->setVisible(t == kTabFilters);
  EditFilter->setVisible(t == kTabFilters);
  // With the list fields hidden, the shortcut editor and its label move up into the first editor
  // slot, and the Edit button into the top button slot.
  EditShortCut->move(kEditX, lists ? 352 : 280);
  LabelShortCut->move(kLabelX, lists ? 355 : 283);
  ButtonEditEdit->move(kButtonX + extraWidth_, lists ? 312 : 280);
  // The second column's caption names the field on the shortcut tabs; the lists name it again.
  LabelCaption->setText(QString::fromUtf8(lists ? "名前" : "メニュー名"));
  FitColumns();
  ListViewTool->setFocus(Qt::OtherFocusReason);
  UpdateEditors();
}

// What a column needs to show its caption and every cell of model whole, at the list's font.
int TForm4::columnNeed(const QAbstractItemModel& model, int column) const {
  const QFontMetrics text(ListViewTool->font());
  const QFontMetrics header(ListViewTool->horizontalHeader()->font());
  QStyle* style = ListViewTool->style();
  // For example, a focus-frame margin of 1 gives a cell padding of 2 * (1 + 1) + 2 = 6 px.
  const int cellPad = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListViewTool) + 1) + 2;
  const int headerPad = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, ListViewTool) + 2;
  // Starts from the header caption's width and then takes the widest cell, each with its own
  // padding.
  int w = header.horizontalAdvance(model.headerData(column, Qt::Horizontal).toString()) + headerPad;
  for (int r = 0; r < model.rowCount(); ++r)
    w = std::max(w, text.horizontalAdvance(model.index(r, column).data().toString()) + cellPad);
  // The shortcut column holds the longest shortcut text, the name column the pending-edit sign.
  if (column == 3) w = std::max(w, text.horizontalAdvance(QStringLiteral("Ctrl+Alt+Shift+F12")) + cellPad);
  if (column == 1 && !static_cast<const ToolListModel&>(model).items())
    w += text.horizontalAdvance(QStringLiteral(" *"));
  return w;
}

// The room inside the list's frame, a vertical scroll bar's width kept free.
int TForm4::listRoom() const {
  // For example, a 440 px list with a 1 px frame and a 16 px scroll bar leaves 440 - 2 - 16 = 422.
  return ListViewTool->width() - 2 * ListViewTool->frameWidth() -
         ListViewTool->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListViewTool->verticalScrollBar());
}

// The widest the two shortcut tabs need: category, name and shortcut at their longest.
int TForm4::ShortcutTabsWidth() const {
  int widest = 0;
  for (int tab : {kTabMainKeys, kTabBookKeys}) {
    // A temporary model per shortcut tab measures its texts without switching the dialog's own
    // Model. Column 2 is left out because it is hidden on these tabs.
    ToolListModel model(setup_.tools, setup_.filters, setup_.catalogue);
    model.setTab(tab);
    widest = std::max(widest, columnNeed(model, 0) + columnNeed(model, 1) + columnNeed(model, 3));
  }
  return widest;
}

// The columns follow the font. On the shortcut tabs the category, name and shortcut columns
// hold their longest texts, the captionless column is hidden and the name column takes what
// is left; on the tool tabs the shortcut column holds its longest text and the other three
// share the rest as 90 : 150 : 90, none narrower than its caption.
void TForm4::FitColumns() {
  if (!ListViewTool) return;  // a font set before the widgets are built
  const int room = listRoom();
  const int shortcut = columnNeed(*Model, 3);
  if (Model->items()) {
    ListViewTool->setColumnHidden(2, false);
    // For example, with room 422 and a shortcut column of 120, rest is 302. Title and param each
    // get 302 * 90 / 330 = 82 unless their captions need more, and file gets 302 - 82 - 82 = 138.
    const int rest = std::max(0, room - shortcut);
    const int title = std::max(columnNeed(*Model, 0), rest * 90 / 330);
    const int param = std::max(columnNeed(*Model, 2), rest * 90 / 330);
    const int file = std::max(columnNeed(*Model, 1), rest - title - param);
    int column = 0;
    for (int w : {title, file, param, shortcut}) ListViewTool->setColumnWidth(column++, w);
    return;
  }
  const int category = columnNeed(*Model, 0);
  ListViewTool->setColumnWidth(0, category);
  // The name column takes what is left, but never less than its own texts need.
  ListViewTool->setColumnWidth(1, std::max(columnNeed(*Model, 1), room - category - shortcut));
  ListViewTool->setColumnHidden(2, true);
  ListViewTool->setColumnWidth(3, shortcut);
}

void TForm4::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // Re-fits the columns to the new font.
  if (e->type() == QEvent::FontChange) FitColumns();
}

void TForm4::UpdateAddEnabled() {
  const ToolItemList* list = Model->items();
  // Add is possible only on tabs with an item list, and only while that list holds fewer than
  // kMaxToolItems.
  ActionEditAdd->setEnabled(list && static_cast<int>(list->size()) < kMaxToolItems);
}

void TForm4::UpdateEditors() {
  // filling_ stays set while the editors are written here, so their change signals do not mark the
  // row pending.
  filling_ = true;
  const int row = selectedRow();
  const ToolItemList* list = Model->items();
  if (row >= 0 && list) {
    const TToolItem& item = (*list)[static_cast<size_t>(row)];
    EditCaption->setText(QString::fromStdString(item.Caption));
    EditFilePath->setText(QString::fromStdString(item.FilePath));
    EditParam->setText(QString::fromStdString(item.Param));
    EditShortCut->setCode(item.ShortCut);
    // Only the filters tab shows an item's filter; elsewhere the filter box is emptied.
    EditFilter->setEditText(Model->tab() == kTabFilters ? QString::fromStdString(item.Filter) : QString());
    for (QAction* a : {ActionEditEdit, ActionEditDelete, ActionEditUp, ActionEditDown}) a->setEnabled(true);
  } else if (const Action* a = row >= 0 ? Model->action(row) : nullptr) {
    EditCaption->setText(QString::fromStdString(a->caption));
    EditFilePath->clear();
    EditParam->clear();
    EditFilter->setEditText(QString());
    EditShortCut->setCode(a->code);
    ActionEditEdit->setEnabled(true);
    for (QAction* x : {ActionEditDelete, ActionEditUp, ActionEditDown}) x->setEnabled(false);
  } else {
    EditCaption->clear();
    EditFilePath->clear();
    EditParam->clear();
    EditShortCut->setCode(0);
    EditFilter->setEditText(QString());
  }
  filling_ = false;
  // Freshly filled editors match the stored values, so no row is pending.
  Model->setEditingRow(-1);
  UpdateAddEnabled();
}

void TForm4::MarkPending() {
  if (filling_) return;
  const int row = selectedRow();
  // Only the first change after a fill switches the model's editing row; later changes find it
  // already set.
  if (row >= 0 && Model->editingRow() != row) Model->setEditingRow(row);
}

TToolItem TForm4::EditorItem() const {
  TToolItem item;
  item.Caption = Trim(Text(EditCaption));
  item.FilePath = Trim(Text(EditFilePath));
  // The arguments are kept exactly as typed, blanks included, while the name, file path and filter
  // are trimmed.
  item.Param = Text(EditParam);
  item.ShortCut = EditShortCut->code();
  // The filter is taken only on the filters tab; on other tabs it keeps TToolItem's default.
  if (Model->tab() == kTabFilters) item.Filter = Trim(EditFilter->currentText().toStdString());
  return item;
}

void TForm4::ActionEditAddExecute() {
  ToolItemList* list = Model->items();
  // The checks run in order: the list limit, the name, and then, on the filters tab only, an
  // existing regular file and non-empty arguments. The first failure shows its message and stops.
  if (!list || static_cast<int>(list->size()) >= kMaxToolItems) return;
  if (Trim(Text(EditCaption)).empty()) {
    setup_.env.showMessage(this, "名前が入力されていません。");
    return;
  }
  if (Model->tab() == kTabFilters) {
    if (!IsRegularFile(Trim(Text(EditFilePath)))) {
      setup_.env.showMessage(this, "ファイルがありません。");
      return;
    }
    if (EditParam->text().isEmpty()) {
      setup_.env.showMessage(this, "引数が入力されていません。");
      return;
    }
  }
  // The new item goes to the end and becomes the selected row. The editors are then refilled from
  // the stored, trimmed values.
  list->push_back(EditorItem());
  Model->refresh();
  selectAndShow(static_cast<int>(list->size()) - 1);
  UpdateEditors();
}

void TForm4::ActionEditEditExecute() {
  const int row = selectedRow();
  if (row < 0) return;
  if (Trim(Text(EditCaption)).empty()) {
    setup_.env.showMessage(this, "名前が入力されていません。");
    return;
  }
  if (ToolItemList* list = Model->items()) {
    // Only these fields are overwritten; the filter changes only on the filters tab, and any other
    // field of the stored item is left as it was.
    TToolItem& item = (*list)[static_cast<size_t>(row)];
    const TToolItem edited = EditorItem();
    item.Caption = edited.Caption;
    item.FilePath = edited.FilePath;
    item.Param = edited.Param;
    item.ShortCut = edited.ShortCut;
    if (Model->tab() == kTabFilters) item.Filter = edited.Filter;
  } else if (Action* a = Model->action(row)) {
    // On the shortcut tabs only the key code changes, and it goes through the catalogue; the
    // caption typed in the editor is not stored.
    setup_.catalogue.setCode(*a, EditShortCut->code());
  }
  UpdateEditors();
  Model->repaintRows();
}

void TForm4::ActionEditDeleteExecute() {
  ToolItemList* list = Model->items();
  const int row = selectedRow();
  if (!list || row < 0) return;
  // The row is erased without confirmation; the editors are refilled for whatever selection
  // remains.
  list->erase(list->begin() + row);
  Model->refresh();
  UpdateEditors();
}

void TForm4::ActionEditUpExecute() {
  ToolItemList* list = Model->items();
  const int row = selectedRow();
  // Row 0 cannot move up; the selection follows the item to its new row.
  if (!list || row <= 0 || row >= static_cast<int>(list->size())) return;
  std::swap((*list)[static_cast<size_t>(row)], (*list)[static_cast<size_t>(row - 1)]);
  Model->repaintRows();
  selectAndShow(row - 1);
  UpdateEditors();
}

void TForm4::ActionEditDownExecute() {
  ToolItemList* list = Model->items();
  const int row = selectedRow();
  // The last row cannot move down. For example, with 3 items, row 2 meets 2 >= 2 and nothing
  // happens.
  if (!list || row < 0 || row >= static_cast<int>(list->size()) - 1) return;
  std::swap((*list)[static_cast<size_t>(row)], (*list)[static_cast<size_t>(row + 1)]);
  Model->repaintRows();
  selectAndShow(row + 1);
  UpdateEditors();
}

void TForm4::EditFilePathButtonClick() {
  const std::string current = Trim(Text(EditFilePath));
  // The file picker starts at the current path only when it names an existing regular file.
  // setup_.pickProgram, when set, replaces the built-in dialog.
  const std::string start = IsRegularFile(current) ? current : std::string();
  const std::optional<std::string> picked =
      setup_.pickProgram ? setup_.pickProgram(this, start) : PickWithFileDialog(this, start, setup_);
  if (!picked) return;
  EditFilePath->setText(QString::fromStdString(*picked));
  // A name already typed is kept; only an empty name is filled from the picked file.
  if (EditCaption->text().isEmpty()) EditCaption->setText(QString::fromStdString(ChangeFileExt(FileNamePart(*picked), "")));
}

void TForm4::EditParamButtonClick() {
  // Filters are given no position in the text.
  if (tab() == kTabTools || tab() == kTabFilters) {
    // The L and N entries show only on the tools tab; their visibility is left unchanged on the
    // shortcut tabs.
    MenuParamL->setVisible(tab() == kTabTools);
    MenuParamN->setVisible(tab() == kTabTools);
  }
  // The menu opens at the editor's top-right corner, mapped to global coordinates.
  PopupMenuParam->popup(EditParam->mapToGlobal(QPoint(EditParam->width(), 0)));
}

}  // namespace yomira
