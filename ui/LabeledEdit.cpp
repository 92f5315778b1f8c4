#include "ui/LabeledEdit.h"

#include "ui/FieldText.h"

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

void TLabeledEdit::PlaceLabel() {
  EditLabel->move(x(), y() - LabelSpacing - EditLabel->height());
}
