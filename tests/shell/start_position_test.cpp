// The start parameters' rate on a real layout: the view that records the rate, else the
// rate's share of the views.
#include <gtest/gtest.h>

#include "tests/shell/recording_form.h"

namespace yomira {
namespace {

class StartPosition : public test::FormFixture {};

TEST_F(StartPosition, ARateLandsOnTheViewThatRecordsItElseOnItsShareOfTheViews) {
  struct Case {
    const char* name;
    int lines;  // one-line paragraphs, 16 a view
    const char* arg;
    int view;
  };
  // 370 lines: 24 views, the last one short, so no view records a half; 384 lines: 24 full views.
  const Case cases[] = {
      {"a half no view records", 370, "-r5000", 13},
      {"a fifth no view records", 370, "-r2100", 6},
      {"near the end", 370, "-r9990", 24},
      {"the end", 370, "-r10000", 24},
      {"the start", 370, "-r0", 1},
      {"recorded by view 13", 370, "-r5189", 13},
      // 16 x 10000 / 384: its share of the views would be view 1.
      {"recorded by view 2", 384, "-r416", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Make();
    f->ParseParam(c.arg);
    Open(*f, c.lines);
    ASSERT_EQ(f->ViewCount(), 24);
    EXPECT_EQ(f->session().CurrentView(), c.view);
  }
}

}  // namespace
}  // namespace yomira
