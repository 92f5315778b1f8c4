// A single-line edit field with its caption label above it, left-aligned with
// the field and 3 pixels apart. The label is a sibling in the same parent.
#pragma once

#include <QLabel>
#include <QLineEdit>

class TLabeledEdit : public QLineEdit {
 public:
  explicit TLabeledEdit(QWidget* parent);

  QLabel* EditLabel;

  void SetLabelText(const QString& text);
  // Places the field and, above it, its label.
  void SetBounds(int left, int top, int width, int height);
  // The width at which the field shows `text` whole, frame, margins and
  // cursor included, in its own font and style.
  int WidthShowing(const QString& text) const;

 private:
  static constexpr int LabelSpacing = 3;
  void PlaceLabel();
};
