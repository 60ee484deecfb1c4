// yomira-render draws a background picture as the reader loads it (our PNG codec first):
// 16-bit PNGs with a transparent colour, which Qt's decoder misreads, come out of the tool
// with the reader's pixels.

#include <QImage>

#include <string>

#include "engine/core/option_defaults.h"
#include "engine/render/Renderer.h"
#include "sources/picture.h"
#include "support/test_support.h"
#include "tools/null_render_host.h"

namespace yomira {
namespace {

using namespace yomira::test;

// The main window's picture loading: LoadPicture, a null picture when it fails.
class ReaderPictureHost : public tools::NullRenderHost {
 public:
  QImage loadPicture(const std::string& pathUtf8) override {
    QImage img;
    return LoadPicture(pathUtf8, img) ? img : QImage();
  }
};

// The page background the reader builds with option, RGB32 (no alpha to compare).
QImage ReaderBackground(TYomiraOption option, RenderHost& host) {
  option.Validate();
  Renderer renderer(option, host);
  renderer.BuildBackground();
  return renderer.Bitmaps().BackBitmap.convertToFormat(QImage::Format_RGB32);
}

struct PictureCase {
  const char* name;
  const char* file;  // under tests/data/png/pngsuite
};

class RenderPictureTable : public ::testing::TestWithParam<PictureCase> {};

TEST_P(RenderPictureTable, BackgroundHasTheReadersPixels) {
  const std::string picture = TestData(std::string("png/pngsuite/") + GetParam().file).string();
  TempDir dir;
  const std::string out = (dir / "bg.png").string();
  const CommandRun run = RunCommand(ShellQuote(YOMIRA_RENDER_PATH) + " --background-only --set bg_image=1 --set " +
                                    ShellQuote("bg_image_str=" + picture) + " --out " + ShellQuote(out));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\"bg_image\":1"), std::string::npos) << run.out;
  QImage drawn;
  ASSERT_TRUE(LoadPicture(out, drawn));
  drawn = drawn.convertToFormat(QImage::Format_RGB32);

  TYomiraOption option = DefaultOptions();
  option.bg_image = 1;
  option.bg_image_str = picture;  // ASCII: the same bytes in cp932
  ReaderPictureHost reader;
  const QImage expected = ReaderBackground(option, reader);
  ASSERT_FALSE(expected.isNull());
  tools::NullRenderHost none;
  ASSERT_NE(expected, ReaderBackground(option, none)) << "the picture shows in the background";
  ASSERT_EQ(drawn.size(), expected.size());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (drawn.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(differing, 0) << "first at (" << firstX << "," << firstY << ")";
}

INSTANTIATE_TEST_SUITE_P(PngSuite, RenderPictureTable,
                         ::testing::Values(PictureCase{"Rgb16TransparentBlack", "tbbn2c16.png"},
                                           PictureCase{"Rgb16TransparentGreen", "tbgn2c16.png"},
                                           PictureCase{"PaletteTransparent", "tbbn3p08.png"},
                                           PictureCase{"Grey4Transparent", "tbbn0g04.png"}),
                         test::CaseName<PictureCase>);

}  // namespace
}  // namespace yomira
