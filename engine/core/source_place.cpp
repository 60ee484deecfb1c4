#include "engine/core/source_place.h"

#include <algorithm>
#include <climits>

namespace yomira {

int64_t LinesPerView(const TYomiraOption& option) {
  return std::max<int64_t>(1, int64_t{option.c_size} * option.Colum * option.Page);
}

int32_t ViewOfLineIndex(int64_t index, int64_t perView) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(index, 0) / std::max<int64_t>(perView, 1) + 1, INT_MAX));
}

namespace {

bool Reaches(const TYomiraObject& el, int32_t line, int32_t pos) {
  if (line < 0) return int64_t{el.column} + el.length >= pos;
  const SourcePos end = SourceEnd(el);
  return end.line > line || (end.line == line && end.end >= pos);
}

}  // namespace

int64_t FindSourcePosition(const DisplayLines& lines, int32_t line, int32_t pos) {
  const int64_t count = static_cast<int64_t>(lines.size());
  int64_t found = -1;
  int64_t start = 0;
  if (line >= 0) {
    for (int64_t i = 0; i < count; ++i) {
      if (lines[static_cast<size_t>(i)].source_line >= line) {
        found = start = i;
        break;
      }
    }
    // No display line of that source line or a later one.
    if (found < 0) return -1;
  }
  if (pos > 0 && start < count) {
    const int32_t source = lines[static_cast<size_t>(start)].source_line;
    for (int64_t i = start; i < count; ++i) {
      const TYomiraLine& l = lines[static_cast<size_t>(i)];
      if (l.source_line != source) break;
      for (const TYomiraObject& el : l.elements)
        if (Reaches(el, line, pos)) return i;
    }
  }
  return found;
}

namespace {

// The last display line before end that has elements; -1 when none.
int64_t LastLineWithElements(const DisplayLines& lines, int64_t end) {
  for (int64_t i = std::min<int64_t>(end, static_cast<int64_t>(lines.size())) - 1; i >= 0; --i)
    if (!lines[static_cast<size_t>(i)].elements.empty()) return i;
  return -1;
}

// The view of rank blank among the views after view `before` and before view `after`
// (both exclusive) where there are any, else `after`.
int32_t BlankViewBetween(int32_t before, int32_t after, int32_t blank) {
  const int64_t blanks = int64_t{after} - before - 1;
  if (blanks <= 0) return after;
  return static_cast<int32_t>(before + 1 + std::clamp<int64_t>(blank, 0, blanks - 1));
}

}  // namespace

int32_t ViewOfPlace(const DisplayLines& lines, int64_t perView, SourcePlace place) {
  const int64_t count = static_cast<int64_t>(lines.size());
  if (place.gap == SourcePlace::kBlankAfter) {
    if (count == 0) return 0;
    const int64_t last = LastLineWithElements(lines, count);
    const int32_t before = last < 0 ? 0 : ViewOfLineIndex(last, perView);
    // One past the last view: the last view stands for a gap that has no blank view.
    const int32_t views = ViewOfLineIndex(count - 1, perView);
    return std::min(BlankViewBetween(before, views + 1, place.blank), views);
  }
  // The element that covers byte column ends after it.
  const int64_t i = FindSourcePosition(lines, place.line, place.column + 1);
  if (i < 0) return 0;
  const int32_t view = ViewOfLineIndex(i, perView);
  if (place.gap != SourcePlace::kBlankBefore) return view;
  // An element before it on its own line: the layout has no gap there.
  for (const TYomiraObject& el : lines[static_cast<size_t>(i)].elements) {
    if (el.length <= 0) continue;
    if (!Reaches(el, place.line, place.column + 1)) return view;
    break;
  }
  const int64_t previous = LastLineWithElements(lines, i);
  return BlankViewBetween(previous < 0 ? 0 : ViewOfLineIndex(previous, perView), view, place.blank);
}

std::optional<SourcePlace> FirstPlaceOfView(const DisplayLines& lines, int64_t perView, int32_t view) {
  if (view < 1) return std::nullopt;
  const int64_t per = std::max<int64_t>(perView, 1);
  const int64_t first = (int64_t{view} - 1) * per;
  const int64_t end = std::min<int64_t>(first + per, static_cast<int64_t>(lines.size()));
  const TYomiraObject* any = nullptr;
  for (int64_t i = first; i < end; ++i) {
    for (const TYomiraObject& el : lines[static_cast<size_t>(i)].elements) {
      if (TakesCells(el.kind)) return SourcePlace{el.first, el.column};
      if (!any) any = &el;
    }
  }
  if (any) return SourcePlace{any->first, any->column};
  return std::nullopt;
}

std::optional<SourcePlace> PlaceOfView(const DisplayLines& lines, int64_t perView, int32_t view) {
  if (std::optional<SourcePlace> place = FirstPlaceOfView(lines, perView, view)) return place;
  const int64_t count = static_cast<int64_t>(lines.size());
  const int64_t per = std::max<int64_t>(perView, 1);
  const int64_t first = (int64_t{view} - 1) * per;
  if (view < 1 || first >= count) return std::nullopt;
  const int64_t previous = LastLineWithElements(lines, first);
  const int32_t blank = view - (previous < 0 ? 0 : ViewOfLineIndex(previous, per)) - 1;
  // The first element after the view that a search of its byte finds again.
  for (int64_t i = first + per; i < count; ++i)
    for (const TYomiraObject& el : lines[static_cast<size_t>(i)].elements)
      if (el.length > 0) return SourcePlace{el.first, el.column, SourcePlace::kBlankBefore, blank};
  if (previous < 0) return std::nullopt;
  const TYomiraObject& last = lines[static_cast<size_t>(previous)].elements.back();
  return SourcePlace{last.first, last.column, SourcePlace::kBlankAfter, blank};
}

int32_t RateOfLine(int64_t first, int64_t lineCount) {
  if (lineCount <= 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(first, 0, lineCount) * 10000 / lineCount);
}

int32_t ViewOfRate(int64_t lineCount, int64_t perView, int64_t rate) {
  if (lineCount <= 0) return 1;
  const int64_t per = std::max<int64_t>(perView, 1);
  rate = std::clamp<int64_t>(rate, 0, 10000);
  // The first line that records rate, and the first view that begins at or after it: when
  // that view's first line records this very rate, the rate was written there.
  const int64_t line = (rate * lineCount + 9999) / 10000;
  const int64_t start = (line + per - 1) / per * per;
  if (start < lineCount && RateOfLine(start, lineCount) == rate) return ViewOfLineIndex(start, per);
  // Any other rate: its share of the views; the end of the book is the last view.
  const int64_t views = (lineCount + per - 1) / per;
  return static_cast<int32_t>(std::min<int64_t>({views * rate / 10000 + 1, views, INT_MAX}));
}

}  // namespace yomira
