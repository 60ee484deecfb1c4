// Places in the source text and the views that hold them. A place survives every relayout
// of the same source lines (another grid, font, re-wrap or bracket conversion), where a
// view number or a rate of the views does not.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/display_line.h"
#include "engine/core/option.h"

namespace yomira {

struct SourcePlace {
  // A view without text has no byte of its own: it is the gap between the last element
  // before it and the first after it, named by the element at line and column.
  enum Gap : int8_t {
    kAt = 0,           // the byte at line and column
    kBlankBefore = 1,  // the views without text just before the element there
    kBlankAfter = 2,   // the views without text after the last element of the book
  };
  int32_t line = 0;    // 0-based source line
  int32_t column = 1;  // 1-based byte in that line
  Gap gap = kAt;
  int32_t blank = 0;   // which view of the gap's blank views, from the first (0)
  bool operator==(const SourcePlace&) const = default;
};

// Display lines a view holds: lines per block x blocks x pages; at least 1.
int64_t LinesPerView(const TYomiraOption& option);

// The view (1-based) of a display line index, views of perView lines (at least 1 counts).
int32_t ViewOfLineIndex(int64_t index, int64_t perView);
inline int32_t ViewOfLineIndex(int64_t index, const TYomiraOption& option) {
  return ViewOfLineIndex(index, LinesPerView(option));
}

// The search of the start position: line (0-based, < 0: none) picks the first display line
// whose source line is at least it; pos (1-based byte, <= 0: none) then walks the display
// lines of that same source line, from there (from the first display line without line),
// for the first element that reaches pos: with a line, an element whose source span ends
// at or after byte pos of that line (so an element of an earlier line joined into the same
// paragraph does not count); without one, column + length at least pos. The index of the
// display line found, -1 when neither search found one.
int64_t FindSourcePosition(const DisplayLines& lines, int32_t line, int32_t pos);

// The view that holds place: the display line with the element that covers its byte, or
// the first display line of its source line when the byte is gone. 0 when nothing holds it.
// A gap names the blank view of the same rank among the views without text that the
// layout has there (the last when it has fewer), else the view of the element after it
// (at the end of the book: the last view).
int32_t ViewOfPlace(const DisplayLines& lines, int64_t perView, SourcePlace place);

// Where view (1-based) begins in the text: the first text-bearing element of its lines
// (spacers, marks and notes skipped), else its first element of any kind. Nothing for a
// view past the end or one without elements.
std::optional<SourcePlace> FirstPlaceOfView(const DisplayLines& lines, int64_t perView, int32_t view);

// The place a relayout keeps for view: where it begins, or for a view without elements
// the gap it stands in. Nothing for a view past the end or a document without elements.
std::optional<SourcePlace> PlaceOfView(const DisplayLines& lines, int64_t perView, int32_t view);

// The reading position recorded for a view whose first display line is first: first x
// 10000 / lines, truncated; 0 without lines.
int32_t RateOfLine(int64_t first, int64_t lineCount);

// The view a recorded reading position leads back to: the view whose first display line
// records this very rate where one does (so a round trip returns to the same view), else
// views x rate / 10000 + 1, the last view at most. Rates are taken within 0..10000; 1
// without lines.
int32_t ViewOfRate(int64_t lineCount, int64_t perView, int64_t rate);

}  // namespace yomira
