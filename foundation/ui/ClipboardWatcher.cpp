/*
 * Reads a picture, PNG bytes or text from the system clipboard and writes text to it. Each call
 * fetches the clipboard's current MIME data through one helper, which yields null when there is no
 * clipboard. The bitmap and PNG getters return false and leave their output untouched when the
 * format is missing, but the text getter always empties its output first.
 */
#include "foundation/ui/ClipboardWatcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "foundation/PngCodec.h"
#include "foundation/ui/BitmapQt.h"

namespace p2 {

namespace {

const QString kPngFormat = QStringLiteral("image/png");

const QMimeData* ClipboardData() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

}  // namespace

bool ClipboardGetBitmap(Bitmap& bitmap) {
  const QMimeData* data = ClipboardData();
  if (!data || !data->hasImage()) return false;
  // The picture comes as a QVariant, and one that holds no QImage casts to a null image, which the
  // next line catches.
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return false;
  bitmap = BitmapFromQImage(image);
  return true;
}

bool ClipboardGetPng(Bitmap& png) {
  const QMimeData* data = ClipboardData();
  if (!data || !data->hasFormat(kPngFormat)) return false;
  const QByteArray bytes = data->data(kPngFormat);
  if (bytes.isEmpty()) return false;
  // If DecodePng throws on damaged data, `png` is never assigned.
  png = DecodePng(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return true;
}

bool ClipboardGetText(std::string& text) {
  text.clear();
  const QMimeData* data = ClipboardData();
  if (!data || !data->hasText()) return false;
  const QByteArray utf8 = data->text().toUtf8();
  text.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
  return true;
}

void ClipboardSetText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace p2
