/*
 * Produces a file-type icon bitmap. A shared cache keyed by file type is checked under a mutex. On
 * a QApplication's main thread, a miss is filled from the desktop icon provider or the style's
 * standard icon and then stored. Anything still missing gets a drawn page or folder that is never
 * cached.
 */
#include "foundation/ui/FileIconDrawer.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyle>
#include <QThread>

#include <initializer_list>
#include <map>
#include <mutex>

#include "foundation/FileUtils.h"
#include "foundation/ImageLoader.h"
#include "foundation/ui/BitmapQt.h"

namespace p2 {

namespace {

constexpr int kIconSize = 256;

// A closed outline through the corners.
QPainterPath Outline(std::initializer_list<QPointF> corners) {
  QPainterPath path;
  path.addPolygon(QPolygonF(corners));
  path.closeSubpath();
  return path;
}

// Drawn when neither the icon theme nor the style offers an icon.
QImage BundledIcon(bool folder) {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 90, 90), 6));
  if (folder) {
    painter.setBrush(QColor(240, 200, 90));
    painter.drawPath(Outline({{24, 64}, {104, 64}, {124, 84}, {232, 84}, {232, 212}, {24, 212}}));
  } else {
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(Outline({{56, 20}, {160, 20}, {204, 64}, {204, 236}, {56, 236}}));
    painter.drawLine(160, 20, 160, 64);
    painter.drawLine(160, 64, 204, 64);
  }
  return image;
}

QImage IconImage(const QIcon& icon) {
  if (icon.isNull()) return QImage();
  // A QIcon may return a smaller pixmap than asked for, so the result is at most 256 x 256.
  return icon.pixmap(kIconSize, kIconSize).toImage();
}

}  // namespace

namespace {

// Icons by file type ("/" for folders, else the lower-cased suffix). Filled on
// the user-interface thread, where the desktop's icons may be asked for;
// other threads (the thumbnail worker) use what is there or the bundled drawing.
std::mutex gIconLock;
std::map<QString, QImage> gIconsByType;

bool OnUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  // This is false with no QApplication as well as off its main thread, since the
  // QApplication::style call below needs a widget application.
  return app && qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

QImage DesktopIcon(const QFileInfo& info, bool folder) {
  QFileIconProvider provider;
  QImage image = IconImage(
      info.exists() ? provider.icon(info)
                    : provider.icon(folder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File));
  if (image.isNull() && QApplication::style())
    image = IconImage(QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
  return image;
}

}  // namespace

bool DrawFileIcon(const std::filesystem::path& file, Bitmap& icon) {
  const QFileInfo info(QString::fromStdString(PathToUtf8(file)));
  const bool folder = file.filename() == ".." || info.isDir();
  // For example, "Photo.JPG" and "b.jpg" share the key "jpg", folders share "/", and files with no
  // suffix share the empty key.
  const QString type = folder ? QStringLiteral("/") : info.suffix().toLower();
  QImage image;
  {
    std::lock_guard lock(gIconLock);
    const auto it = gIconsByType.find(type);
    if (it != gIconsByType.end()) image = it->second;
  }
  // The lock is not held while the desktop is asked, so other threads reading the cache are not
  // held up meanwhile.
  if (image.isNull() && OnUiThread()) {
    image = DesktopIcon(info, folder);
    if (!image.isNull()) {
      std::lock_guard lock(gIconLock);
      gIconsByType[type] = image;
    }
  }
  // The drawn fallback is not cached, so a later call on the user-interface thread can still store
  // the desktop's icon for this type.
  if (image.isNull()) image = BundledIcon(folder);
  icon = BitmapFromQImage(image);
  return !icon.Empty();
}

void InstallFileIconDrawer() { TImageLoader::SetFileIconDrawer(DrawFileIcon); }

}  // namespace p2
