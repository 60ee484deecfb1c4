/*
 * Implements BookHost's bookmark edits and its text-index pass over the lists the subclass hands
 * out. Out-of-range rows are tolerated: insert clamps to the end, while delete and swap do
 * nothing.
 */
#include "windows/book/book_host.h"

#include <algorithm>
#include <utility>

namespace yomira {

void BookHost::InsertBookMark(size_t at, std::unique_ptr<TFileItem> mark) {
  FileItemList& marks = heldBookMarks();
  // An index past the end appends: at 7 on 3 bookmarks inserts at 3.
  marks.insert(marks.begin() + static_cast<std::ptrdiff_t>(std::min(at, marks.size())), std::move(mark));
}

void BookHost::DeleteBookMark(size_t row) {
  FileItemList& marks = heldBookMarks();
  if (row < marks.size()) marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(row));
}

void BookHost::SwapBookMarks(size_t a, size_t b) {
  FileItemList& marks = heldBookMarks();
  if (a < marks.size() && b < marks.size()) std::swap(marks[a], marks[b]);
}

bool BookHost::MakeTextIndex(int tab, const PreviewSource& source) {
  const bool marks = tab == kTabBookMark;
  FileItemList& list = marks ? heldBookMarks() : heldFileList();
  // Only a bookmark's rewritten path is a change the caller must save.
  std::vector<std::string> before;
  // For the file list, before stays empty, so the loop below never runs and the result is false.
  if (marks)
    for (const auto& e : list) before.push_back(e ? e->Path : std::string());
  yomira::MakeTextIndex(list, source);
  // Compares by position, which holds because yomira::MakeTextIndex rewrites entries in place and
  // neither adds nor removes any.
  for (size_t i = 0; i < list.size() && i < before.size(); ++i)
    if (list[i] && list[i]->Path != before[i]) return true;
  return false;
}

}  // namespace yomira
