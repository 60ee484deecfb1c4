// The places a relayout keeps and the way back from a recorded reading position, on display
// lines made by hand: text lines, blank lines and the blank views a page break leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/source_place.h"

namespace yomira {
namespace {

// One display line per letter: 't' a text line of source line n (bytes 1..10), '.' a blank line.
DisplayLines Lines(const std::string& shape) {
  DisplayLines lines;
  int32_t source = 0;
  for (char c : shape) {
    TYomiraLine l;
    l.source_line = source;
    if (c == 't') l.elements.push_back(TYomiraObject{.kind = kText, .first = source, .last = source, .column = 1, .length = 10});
    lines.push_back(l);
    ++source;
  }
  return lines;
}

bool Blank(const DisplayLines& lines, int64_t per, int32_t view) {
  for (int64_t i = (view - 1) * per; i < view * per && i < int64_t(lines.size()); ++i)
    if (!lines[size_t(i)].elements.empty()) return false;
  return true;
}

TEST(ViewOfRate, EveryViewComesBackFromTheRateItRecords) {
  // Line counts that leave the rate truncated, and long ones where several lines share a rate.
  for (int64_t count : {7, 140, 373 * 16 - 5, 10001, 37003, 250000}) {
    for (int64_t per : {1, 3, 16, 40}) {
      const int64_t views = (count + per - 1) / per;
      for (int64_t v = 1; v <= views; ++v) {
        const int32_t rate = RateOfLine((v - 1) * per, count);
        // Where several views record one rate (more than 10000 views) the first is meant.
        const int64_t first = ViewOfRate(count, per, rate);
        if (RateOfLine((first - 1) * per, count) != rate || first != v) {
          ASSERT_EQ(RateOfLine((first - 1) * per, count), rate) << count << " lines, " << per << " a view, view " << v;
          ASSERT_LE(first, v);
          ASSERT_GT(views, 10000);
        }
      }
    }
  }
}

TEST(ViewOfRate, ARateNoViewRecordsLandsOnItsShareOfTheViews) {
  for (int64_t count : {9, 140, 370, 384, 5963, 37003}) {
    for (int64_t per : {1, 16, 48}) {
      const int64_t views = (count + per - 1) / per;
      // The first view that records each rate, from the views' own first lines.
      std::map<int32_t, int64_t> recorded;
      for (int64_t v = views; v >= 1; --v) recorded[RateOfLine((v - 1) * per, count)] = v;
      for (int rate = 0; rate <= 10000; ++rate) {
        const auto it = recorded.find(rate);
        const int64_t want = it != recorded.end() ? it->second : std::min<int64_t>(views * rate / 10000 + 1, views);
        ASSERT_EQ(ViewOfRate(count, per, rate), want) << count << " lines, " << per << " a view, rate " << rate;
      }
    }
  }
  struct Case {
    const char* name;
    int64_t count, per, rate, view;
  };
  const Case cases[] = {
      // 24 views, the last one short: no view records a half.
      {"half of a short book", 370, 16, 5000, 13},
      {"a fifth", 370, 16, 2100, 6},
      {"the end", 370, 16, 10000, 24},
      // Recorded by view 2; its share of the views would be view 1.
      {"a recorded rate", 384, 16, 416, 2},
      {"no lines", 0, 16, 5000, 1},
      {"below 0", 140, 16, -5, 1},
      {"above the end", 140, 16, 20000, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(ViewOfRate(c.count, c.per, c.rate), c.view) << c.name;
}

TEST(PlaceOfView, ABlankViewStandsBetweenTheTextAroundIt) {
  struct Case {
    const char* name;
    const char* shape;  // 4 lines a view
    int32_t view;
    SourcePlace place;
  };
  const Case cases[] = {
      {"text", "tttt..tt", 2, {6, 1}},
      {"after a page break", "tt..........tttt", 2, {12, 1, SourcePlace::kBlankBefore, 0}},
      {"second of two", "tt..........tttt", 3, {12, 1, SourcePlace::kBlankBefore, 1}},
      {"at the end", "tttt......", 3, {3, 1, SourcePlace::kBlankAfter, 1}},
      {"at the start", "........t", 2, {8, 1, SourcePlace::kBlankBefore, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayLines lines = Lines(c.shape);
    const std::optional<SourcePlace> place = PlaceOfView(lines, 4, c.view);
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, c.place);
    EXPECT_EQ(ViewOfPlace(lines, 4, *place), c.view);
  }
  EXPECT_FALSE(PlaceOfView(Lines("tt......"), 4, 3));  // past the end
  EXPECT_FALSE(PlaceOfView(Lines("........"), 4, 2));  // nothing to stand between
}

TEST(PlaceOfView, AnotherLayoutShowsTheBlankViewWhereItHasOneElseTheTextAfter) {
  const DisplayLines lines = Lines("tttttt......tttt..........");
  struct Case {
    const char* name;
    int64_t per;
    SourcePlace place;
    int32_t view;
    bool blank;
  };
  const Case cases[] = {
      // Lines 6..11 blank: 2 a view gives views 4..6 blank; 4 a view view 3; 8 a view none.
      {"before, 2 a view", 2, {12, 1, SourcePlace::kBlankBefore, 0}, 4, true},
      {"before, rank kept", 2, {12, 1, SourcePlace::kBlankBefore, 2}, 6, true},
      {"before, rank past the gap", 3, {12, 1, SourcePlace::kBlankBefore, 5}, 4, true},
      {"before, no blank view", 8, {12, 1, SourcePlace::kBlankBefore, 0}, 2, false},
      {"after, 2 a view", 2, {15, 1, SourcePlace::kBlankAfter, 1}, 10, true},
      {"after, one blank view", 16, {15, 1, SourcePlace::kBlankAfter, 3}, 2, true},
      {"after, no blank view", 26, {15, 1, SourcePlace::kBlankAfter, 0}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t view = ViewOfPlace(lines, c.per, c.place);
    EXPECT_EQ(view, c.view);
    EXPECT_EQ(Blank(lines, c.per, view), c.blank);
  }
}

TEST(PlaceOfView, AGapClosedByJoinedTextIsTheViewOfTheElement) {
  // The element after the gap now follows another on its own line: no gap is left.
  DisplayLines lines = Lines("tttt");
  lines[2].elements.insert(lines[2].elements.begin(), TYomiraObject{.kind = kText, .first = 1, .last = 1, .column = 11, .length = 4});
  EXPECT_EQ(ViewOfPlace(lines, 1, SourcePlace{2, 1, SourcePlace::kBlankBefore, 0}), 3);
}

}  // namespace
}  // namespace yomira
