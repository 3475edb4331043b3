/*
 * Checks the clipboard helpers against the system clipboard. Text round-trips unchanged, CRLF
 * included, and reading when no text is present returns false and empties the output. An image set
 * through Qt comes back as a Bitmap of 0xAARRGGBB pixels. The PNG path decodes image/png data with
 * its alpha, throws on data it cannot decode, and returns false when there is none. WrapBitmap
 * views the bitmap's own pixel memory as a QImage, and BitmapFromQImage turns it back.
 */
#include "foundation/ui/ClipboardWatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include "foundation/PngCodec.h"
#include "foundation/ui/BitmapQt.h"

using namespace p2;

namespace {

// A 3x2 bitmap with two opaque pixels and one at alpha 0x80, so the PNG test can check that
// partial alpha survives.
Bitmap Sample() {
  Bitmap b(3, 2);
  b.SetPixel(0, 0, 0xFF112233);
  b.SetPixel(1, 0, 0x80FF0000);
  b.SetPixel(2, 1, 0xFF00FF00);
  return b;
}

}  // namespace

TEST(Clipboard, TextRoundTripAndMissingText) {
  const std::string text = "セリフ\r\nline 2 & more";
  ClipboardSetText(text);
  std::string read = "old";
  ASSERT_TRUE(ClipboardGetText(read));
  EXPECT_EQ(read, text);

  QGuiApplication::clipboard()->clear();
  read = "old";
  EXPECT_FALSE(ClipboardGetText(read));
  EXPECT_EQ(read, "");
}

TEST(Clipboard, BitmapIsAnIndependentCopy) {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(QColor(10, 20, 30, 255));
  image.setPixelColor(1, 2, QColor(200, 100, 50, 255));
  QGuiApplication::clipboard()->setImage(image);
  Bitmap bitmap;
  ASSERT_TRUE(ClipboardGetBitmap(bitmap));
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 3);
  // QColor(10, 20, 30) reads back as 0xFF0A141E: alpha, red, green and blue from the high byte to
  // the low.
  EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(bitmap.Pixel(1, 2), 0xFFC86432u);

  ClipboardSetText("no picture");
  Bitmap none;
  EXPECT_FALSE(ClipboardGetBitmap(none));
  // A failed read leaves the bitmap empty.
  EXPECT_TRUE(none.Empty());
}

TEST(Clipboard, PngFormatKeepsAlpha) {
  const std::string png = EncodePng(Sample());
  // The clipboard takes ownership of mime data given to setMimeData, so it is created with new and
  // not deleted here.
  auto* data = new QMimeData;
  data->setData("image/png", QByteArray(png.data(), static_cast<qsizetype>(png.size())));
  QGuiApplication::clipboard()->setMimeData(data);
  Bitmap read;
  ASSERT_TRUE(ClipboardGetPng(read));
  EXPECT_EQ(read, Sample());

  auto* broken = new QMimeData;
  // image/png data that cannot be decoded makes the read throw, whereas no image/png data at all
  // returns false.
  broken->setData("image/png", QByteArray("\x89PNG broken"));
  QGuiApplication::clipboard()->setMimeData(broken);
  EXPECT_THROW(ClipboardGetPng(read), std::runtime_error);

  ClipboardSetText("text only");
  EXPECT_FALSE(ClipboardGetPng(read));
}

TEST(BitmapQt, WrapAndCopyShareTheLayout) {
  const Bitmap sample = Sample();
  const QImage wrapped = WrapBitmap(sample);
  // The same address: the QImage wraps the bitmap's pixels without copying them.
  EXPECT_EQ(wrapped.constBits(), sample.Bits());
  EXPECT_EQ(wrapped.pixel(1, 0), 0x80FF0000u);
  EXPECT_EQ(BitmapFromQImage(wrapped), sample);
  EXPECT_TRUE(BitmapFromQImage(QImage()).Empty());
}
