// The reader's options that the menus show as check marks (apart from the option record's
// style toggles and the document's own switches). The reader model keeps the record; a
// handler flips a field and sets the check mark from it, and nothing reads an option back
// from a check mark. No Qt.
#pragma once

namespace yomira {

class ActionCatalogue;

// Fields named by their settings-file keys; the comment names the action that shows each.
struct ReaderOptions {
  bool restart = false;     // ActionOptionCreateFileOpen: reopen the last document at start
  bool aut_open = false;    // ActionOptionCreateBook: open the book window at start
  bool auto_file = false;   // ActionOptionBookAutoOpen: the next file of the folder at the end
  bool topmost = false;     // ActionOptionBookStayOnTop
  bool aut_close = false;   // ActionOptionBookAutoClose: the book window closes after an open
  bool list_text = false;   // ActionBookTextIndex: the lists show the texts' first lines
  // The file list's order: a direction and a key, one of each.
  bool OrderUp = true;      // ActionFileListOrderUp
  bool OrderDown = false;   // ActionFileListOrderDown
  bool OrderName = true;    // ActionFileListOrderName
  bool OrderExt = false;    // ActionFileListOrderExt
  bool OrderTime = false;   // ActionFileListOrderTime
  bool SameDomain = false;  // ActionLinkListSameDomain
  // ActionLinkListHold: the link list stays as it is while pages open (not kept in the
  // settings file).
  bool linkListHold = false;
  bool operator==(const ReaderOptions&) const = default;
};

struct ReaderOptionAction {
  const char* action;
  bool ReaderOptions::*field;
};

// Every option with the action whose check mark shows it.
constexpr ReaderOptionAction kReaderOptionActions[] = {
    {"ActionOptionCreateFileOpen", &ReaderOptions::restart},
    {"ActionOptionCreateBook", &ReaderOptions::aut_open},
    {"ActionOptionBookAutoOpen", &ReaderOptions::auto_file},
    {"ActionOptionBookStayOnTop", &ReaderOptions::topmost},
    {"ActionOptionBookAutoClose", &ReaderOptions::aut_close},
    {"ActionBookTextIndex", &ReaderOptions::list_text},
    {"ActionFileListOrderUp", &ReaderOptions::OrderUp},
    {"ActionFileListOrderDown", &ReaderOptions::OrderDown},
    {"ActionFileListOrderName", &ReaderOptions::OrderName},
    {"ActionFileListOrderExt", &ReaderOptions::OrderExt},
    {"ActionFileListOrderTime", &ReaderOptions::OrderTime},
    {"ActionLinkListSameDomain", &ReaderOptions::SameDomain},
    {"ActionLinkListHold", &ReaderOptions::linkListHold},
};

// Sets every option's check mark from options (the menus mirror them when they open).
void ShowReaderOptions(const ReaderOptions& options, ActionCatalogue& actions);

// Sets field of options to on and its check mark with it.
void SetReaderOption(ReaderOptions& options, bool ReaderOptions::*field, bool on, ActionCatalogue& actions);

}  // namespace yomira
