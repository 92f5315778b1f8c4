// Group boxes drawn as on the desktop the windows come from: the caption sits
// on the frame's top line near the left, the line broken behind it, so the
// frame stays above the controls placed in the box.
#pragma once

#include <QProxyStyle>

class CaptionOnFrameStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

class QGroupBox;

// Gives the box the caption-on-frame drawing; the style is owned by the box.
void DrawCaptionOnFrame(QGroupBox& box);
