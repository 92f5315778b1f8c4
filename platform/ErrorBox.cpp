#include "platform/ErrorBox.h"

#include <utility>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

namespace {

ErrorSink& Sink() {
  static ErrorSink sink;
  return sink;
}

void ShowMessageBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace

QString ErrorBoxCaption(const QString& programFilePath) {
  QString name = QFileInfo(programFilePath).fileName();
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

ErrorSink SetErrorSink(ErrorSink sink) { return std::exchange(Sink(), std::move(sink)); }

void ShowError(const QString& message) {
  const QString caption = ErrorBoxCaption(QCoreApplication::applicationFilePath());
  const QString text = ErrorBoxText(message);
  if (Sink())
    Sink()(caption, text);
  else
    ShowMessageBox(caption, text);
}

}  // namespace platform
