#include "app/qt/artwork.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library: they are registered on first use.
static void RegisterArtwork() {
  Q_INIT_RESOURCE(resources);
}

namespace {

// Rendered here rather than through an image plug-in, so the pictures do
// not depend on which plug-ins an installation carries.
QIcon IconFromSvg(const QString& resource, std::initializer_list<int> sizes) {
  RegisterArtwork();
  QSvgRenderer renderer(resource);
  QIcon icon;
  for (int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon ProgramIcon() {
  return IconFromSvg(QStringLiteral(":/pellucid/pellucid.svg"), {16, 24, 32, 48, 64, 128, 256});
}

QIcon FolderIcon() {
  return IconFromSvg(QStringLiteral(":/pellucid/folder.svg"), {16, 24, 32, 48});
}

QIcon LanguageIcon() {
  return IconFromSvg(QStringLiteral(":/pellucid/globe.svg"), {16, 24, 32});
}
