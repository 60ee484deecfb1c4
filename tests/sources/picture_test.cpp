/*
 * Tests LoadPicture and LoadResourcePicture by writing pictures into a temporary folder per test,
 * loading them and checking size, the ARGB32 format, chosen pixels, and the refusals. Encoded
 * builds each input with Qt's own writers in memory. The fixture's Write gives the bytes a file
 * name whose extension the loader may or may not heed. In failure cases, the test checks that the
 * output image is left as it was, or null.
 */
#include "sources/picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <sys/stat.h>

#include <fstream>

#include "support/test_support.h"

namespace yomira {
namespace {

using test::bytes;

// 2x2 GIF89a, palette red and blue, index 1 transparent; pixels 0 1 / 0 0.
const std::string kGif = std::string("GIF89a") +
                         bytes({0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00,  // screen, 2-colour table
                                0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,        // red, blue
                                0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00,  // transparent index 1
                                0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00,
                                0x02, 0x03, 0x44, 0x00, 0x05, 0x00, 0x3B});

// Saves through a QBuffer over a QByteArray, so no file is touched. A failed save is recorded as a
// test failure, but the bytes written so far are still returned, so the caller's load fails too.
std::string Encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return data.toStdString();
}

class PictureTest : public ::testing::Test {
 protected:
  // Writes the bytes in binary mode under the fixture's folder and returns the full path. The
  // stream is a temporary, so the file is flushed and closed before the path is used.
  std::string Write(const std::string& name, const std::string& data) {
    const std::string path = dir_ / name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  // Six distinct opaque colours laid out row by row: index i goes to x = i % 3, y = i / 3, so
  // index 4 (white) lands at (1, 1).
  static QImage Bmp3x2() {
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                            qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(0, 0, 0)};
    for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, colours[i]);
    return image;
  }
  // A flat fill, so lossy JPEG coding keeps the centre's green near 200, which the tolerance of 8
  // in JpegKeepsItsPixelSize relies on.
  static std::string Jpeg40x30() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    return Encoded(image, "JPEG");
  }
  test::TempDir dir_;
};

// Lets a Qt build that lacks a plugin show up here, instead of as loader failures in the tests
// below.
TEST_F(PictureTest, QtHasTheGifAndJpegPlugins) {
  const auto formats = QImageReader::supportedImageFormats();
  EXPECT_TRUE(formats.contains("gif"));
  EXPECT_TRUE(formats.contains("jpeg"));
  EXPECT_TRUE(formats.contains("bmp"));
}

TEST_F(PictureTest, BmpKeepsSizeAndPixels) {
  const QImage source = Bmp3x2();
  QImage out;
  // The loader hands back ARGB32 even for an RGB32 source, so each pixel must equal the source
  // with alpha forced to 0xFF; for example, qRgb(10, 20, 30) is expected as 0xFF0A141E.
  ASSERT_TRUE(LoadPicture(Write("a.bmp", Encoded(source, "BMP")), out));
  EXPECT_EQ(out.format(), QImage::Format_ARGB32);
  ASSERT_EQ(out.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out.pixel(x, y), source.pixel(x, y) | 0xFF000000u) << x << "," << y;
}

TEST_F(PictureTest, JpegKeepsItsPixelSize) {
  QImage out;
  // The extension does not choose the decoder for these formats.
  ASSERT_TRUE(LoadPicture(Write("photo.dat", Jpeg40x30()), out));
  EXPECT_EQ(out.size(), QSize(40, 30));
  EXPECT_EQ(out.format(), QImage::Format_ARGB32);
  EXPECT_NEAR(qGreen(out.pixel(20, 15)), 200, 8);
}

TEST_F(PictureTest, GifKeepsTransparency) {
  QImage out;
  ASSERT_TRUE(LoadPicture(Write("t.gif", kGif), out));
  ASSERT_EQ(out.size(), QSize(2, 2));
  EXPECT_EQ(out.format(), QImage::Format_ARGB32);
  // Pixel (1,0) uses the transparent palette index, so only its alpha is checked. The other three
  // use index 0 and must come out as opaque red.
  EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
  EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(1, 1), 0xFFFF0000u);
}

TEST_F(PictureTest, PngExtensionGoesToThePngReaderOnly) {
  // A picture Qt would read, named .png in any case, is left to our PNG reader, which
  // refuses it because it is no PNG.
  const std::string jpeg = Jpeg40x30();
  for (const char* name : {"x.png", "x.PNG", "x.Png"}) {
    QImage out;
    // All three spellings of the extension send the JPEG bytes to the PNG reader, so case in the
    // extension is ignored.
    EXPECT_FALSE(LoadPicture(Write(name, jpeg), out)) << name;
  }
  // A real PNG named so loads through it, alpha kept.
  QImage png(5, 4, QImage::Format_ARGB32);
  png.fill(qRgba(0, 0, 255, 255));
  // One pixel gets alpha 0, so the check below shows that the PNG path keeps transparency instead
  // of flattening it.
  png.setPixel(1, 2, qRgba(255, 0, 0, 0));
  for (const char* name : {"t.png", "t.PNG"}) {
    QImage out;
    ASSERT_TRUE(LoadPicture(Write(name, Encoded(png, "PNG")), out)) << name;
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    ASSERT_EQ(out.size(), QSize(5, 4));
    // In ARGB, 0xFF0000FF is alpha FF, red 00, green 00, blue FF: the opaque blue fill.
    EXPECT_EQ(out.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(out.pixel(1, 2)), 0);
  }
  // A dot in a folder name is no extension.
  std::filesystem::create_directory(dir_ / "d.png");
  QImage out;
  // Only the last path component counts: "photo" has no extension, so the JPEG goes to Qt's
  // readers and loads.
  EXPECT_TRUE(LoadPicture(Write("d.png/photo", jpeg), out));
}

TEST_F(PictureTest, OtherFormatsAreRefused) {
  QImage small(4, 3, QImage::Format_RGB32);
  small.fill(Qt::red);
  const std::pair<const char*, std::string> cases[] = {
      {"png_data.bmp", Encoded(small, "PNG")},
      {"text.gif", "GIF? no, just text"},
      {"empty.bmp", ""},
  };
  for (const auto& [name, data] : cases) {
    // Starts at 1x1, so the size check after a refused load shows the output was not replaced.
    QImage out(1, 1, QImage::Format_ARGB32);
    EXPECT_FALSE(LoadPicture(Write(name, data), out)) << name;
    EXPECT_EQ(out.size(), QSize(1, 1)) << name;
  }
}

TEST_F(PictureTest, BadFilesFailWithoutLargeAllocations) {
  const std::string jpeg = Jpeg40x30();
  std::string huge = jpeg;
  const size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // Rewrites the SOF0 height and width, two big-endian bytes each after the marker, the segment
  // length and the precision byte, to 60000. The header then claims 60000x60000 while the data is
  // still 40x30.
  huge[sof + 5] = huge[sof + 7] = static_cast<char>(60000 >> 8);
  huge[sof + 6] = huge[sof + 8] = static_cast<char>(60000 & 0xFF);
  const std::string fifo = dir_ / "f.gif";
  // Named pipes with no writer: opening one for reading blocks, so this test only finishes if the
  // loader refuses them, for the .gif and the .png path alike.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string fifoPng = dir_ / "f.png";
  ASSERT_EQ(::mkfifo(fifoPng.c_str(), 0600), 0);
  // The cases are a missing file, the folder itself, the two pipes, a JPEG cut at 100 bytes and
  // the oversized header. Each must fail and leave out null.
  const std::string paths[] = {
      dir_ / "missing.jpg", dir_.path(), fifo, fifoPng, Write("cut.jpg", jpeg.substr(0, 100)), Write("huge.jpg", huge),
  };
  for (const auto& path : paths) {
    QImage out;
    EXPECT_FALSE(LoadPicture(path, out)) << path;
    EXPECT_TRUE(out.isNull()) << path;
  }
}

TEST(ResourcePicture, EmphasisStrip) {
  QImage out;
  // Only the name IMG_EMPHASIS with type GIF is found; a wrong type or a wrong name fails.
  EXPECT_FALSE(LoadResourcePicture("IMG_EMPHASIS", "BMP", out));
  EXPECT_FALSE(LoadResourcePicture("IMG_OTHER", "GIF", out));
  ASSERT_TRUE(LoadResourcePicture("IMG_EMPHASIS", "GIF", out));
  EXPECT_EQ(out.format(), QImage::Format_ARGB32);
  const int h = out.height();
  ASSERT_GT(h, 0);
  // The strip is eight square cells of side h, placed side by side.
  EXPECT_EQ(out.width(), 8 * h);
  auto dark = [&](int x, int y) { return qGray(out.pixel(x, y)) < 128; };
  // Each cell must hold some dark ink, while its top-left and bottom-right corners stay light, so
  // the marks do not run into their neighbours.
  for (int cell = 0; cell < 8; ++cell) {
    bool ink = false;
    for (int y = 0; y < h && !ink; ++y)
      for (int x = cell * h; x < (cell + 1) * h && !ink; ++x) ink = dark(x, y);
    EXPECT_TRUE(ink) << "cell " << cell;
    EXPECT_FALSE(dark(cell * h, 0)) << "cell " << cell;
    EXPECT_FALSE(dark((cell + 1) * h - 1, h - 1)) << "cell " << cell;
  }
  // Our PNG reader decodes the strip; it must give the pixels Qt's reader gives.
  const QImage qt = QImage(QStringLiteral(":/yomira/emphasis/emphasis.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(qt.isNull());
  // QImage equality compares size, format and pixels, which is why the Qt copy is converted to
  // ARGB32 first.
  EXPECT_EQ(out, qt);
}

}  // namespace
}  // namespace yomira
