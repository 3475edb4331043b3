#include "foundation/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "foundation/Diagnostics.h"

namespace p2 {

bool LoadQtTranslations(QCoreApplication& app) {
  // Once per application: a plug-in loaded again into the same editor finds them there.
  static const QString kName = QStringLiteral("Pelmora2QtJa");
  if (app.findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly)) return true;
  // Owned by the application, so they live as long as it.
  auto* translator = new QTranslator(&app);
  translator->setObjectName(kName);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qt_ja"), folder)) {
    OutputDebug("Qt's Japanese translations are missing in " + folder.toStdString());
    delete translator;
    return false;
  }
  return app.installTranslator(translator);
}

}  // namespace p2
