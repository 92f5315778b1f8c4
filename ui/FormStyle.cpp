#include "ui/FormStyle.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace {

const QString FormFontFamily = QStringLiteral("MS Sans Serif");

// Where "MS Sans Serif" is missing, a font of its width: the layout's fixed
// label and button sizes were made for it, and wider fonts are clipped.
void SubstituteFormFont() {
  QFont::insertSubstitutions(FormFontFamily, {QStringLiteral("Microsoft Sans Serif"),
                                              QStringLiteral("Arial"),
                                              QStringLiteral("Liberation Sans")});
}

}  // namespace

void ApplyFormStyle(QWidget& form) {
  SubstituteFormFont();
  QFont font(FormFontFamily);
  font.setPixelSize(11);
  form.setFont(font);

  QPalette palette = form.palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  form.setPalette(palette);
  form.setAutoFillBackground(true);
}
