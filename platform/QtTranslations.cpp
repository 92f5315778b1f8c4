/*
 * Installs up to two translators for a Russian default locale, each loaded independently of the
 * other.
 */
#include "platform/QtTranslations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

void InstallQtTranslations(QCoreApplication& app) {
  const QLocale locale;
  if (locale.language() != QLocale::Russian) return;
  // The application is the parent and so deletes an installed translator; one that fails to load
  // is deleted at once.
  auto* qt = new QTranslator(&app);
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
  // Installed last, so asked first: the texts Qt's translation lacks.
  auto* missing = new QTranslator(&app);
  if (missing->load(QStringLiteral(":/translations/qt_missing_ru.qm")))
    QCoreApplication::installTranslator(missing);
  else
    delete missing;
}

}  // namespace platform
