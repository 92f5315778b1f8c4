// Qt's own texts (standard buttons, file dialogs, context menus) in the
// interface's language.
#pragma once

#include <QCoreApplication>

namespace platform {

// Under a Russian locale, installs Qt's Russian translation from Qt's
// translations directory when it is there (Debian: qt6-translations-l10n),
// and after it the few texts of Qt's that it lacks, built into the program.
// Other locales keep Qt's English: the program's own texts are Russian anyway.
void InstallQtTranslations(QCoreApplication& app);

}  // namespace platform
