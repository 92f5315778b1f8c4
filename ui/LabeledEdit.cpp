#include "ui/LabeledEdit.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/FieldText.h"

namespace {

// The blank QLineEdit keeps on each side of its text, inside the style's contents.
constexpr int LineEditTextMargin = 2;

}  // namespace

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), EditLabel(new QLabel(parent)) {
  RemoveLengthLimit(*this);
}

void TLabeledEdit::SetLabelText(const QString& text) {
  EditLabel->setText(text);
  // A screen reader names the field by its own caption, not by the box around it.
  setAccessibleName(text);
  EditLabel->resize(EditLabel->sizeHint());
  PlaceLabel();
}

void TLabeledEdit::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  PlaceLabel();
}

int TLabeledEdit::WidthShowing(const QString& text) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const QMargins margins = textMargins();
  const int overhead = width() - contents.width() + margins.left() + margins.right() +
                       2 * LineEditTextMargin + style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
  return fontMetrics().horizontalAdvance(text) + overhead;
}

void TLabeledEdit::PlaceLabel() {
  EditLabel->move(x(), y() - LabelSpacing - EditLabel->height());
}
