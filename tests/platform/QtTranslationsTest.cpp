// Run with LC_ALL=ru_RU.UTF-8: Qt's own texts in the file dialog's list are
// Russian, the kind of a folder included, which Qt's translation lacks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

#include "platform/QtTranslations.h"

// Failures show texts, not UTF-16 units.
void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

TEST(QtTranslations, TheFileDialogsTypeColumnIsRussian) {
  ASSERT_EQ(QLocale().language(), QLocale::Russian) << "run under a Russian locale";
  platform::InstallQtTranslations(*QCoreApplication::instance());
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("points"));

  // The model the file dialog lists a directory with.
  QFileSystemModel model;
  QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
  const QModelIndex root = model.setRootPath(dir.path());
  ASSERT_TRUE(loaded.wait(30000));
  const QModelIndex folder = model.index(dir.filePath("points"));
  ASSERT_TRUE(folder.isValid());
  constexpr int kTypeColumn = 2;
  EXPECT_EQ(model.headerData(kTypeColumn, Qt::Horizontal).toString(), "Тип");  // Qt's translation
  EXPECT_EQ(model.data(folder.siblingAtColumn(kTypeColumn)).toString(), "Папка");  // ours
  EXPECT_EQ(model.rowCount(root), 1);
}

}  // namespace
