/*
 * Derives the caption and the closing full stop, then hands both to the virtual Present, so each
 * kind of box gets the same texts.
 */
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

QString ErrorBoxCaption(const QString& programFilePath) {
  QString name = QFileInfo(programFilePath).fileName();
  const qsizetype dot = name.indexOf(u'.');
  // TOOL.v2.exe gives "TOOL" here and "Tool" at the end.
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  // "Failed" gains a stop; "Failed!" does not, since '!' sorts below '.'.
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

void ErrorBox::Show(const QString& message) {
  Present(ErrorBoxCaption(QCoreApplication::applicationFilePath()), ErrorBoxText(message));
}

void ModalErrorBox::Present(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace platform
