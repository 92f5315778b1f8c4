#include "ui/FormStyle.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

void ApplyFormStyle(QWidget& form) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  form.setFont(font);

  QPalette palette = form.palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  form.setPalette(palette);
  form.setAutoFillBackground(true);
}
