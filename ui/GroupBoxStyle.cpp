#include "ui/GroupBoxStyle.h"

#include <QGroupBox>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyleOptionGroupBox>

namespace {

constexpr int CaptionIndent = 8;   // from the box's left edge to the caption
constexpr int CaptionPadding = 2;  // the gap in the frame line on each side of the text

}  // namespace

QRect CaptionOnFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                          SubControl part, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || !box) return QProxyStyle::subControlRect(control, option, part, widget);
  const int captionHeight = box->fontMetrics.height();
  const QRect& r = box->rect;
  switch (part) {
    case SC_GroupBoxFrame:
      return r.adjusted(0, captionHeight / 2, 0, 0);
    case SC_GroupBoxLabel:
      return {r.left() + CaptionIndent, r.top(),
              box->fontMetrics.horizontalAdvance(box->text) + 2 * CaptionPadding, captionHeight};
    case SC_GroupBoxContents:
      return r.adjusted(2, captionHeight, -2, -2);
    default:
      return QProxyStyle::subControlRect(control, option, part, widget);
  }
}

void CaptionOnFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                             QPainter* painter, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || !box) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
  // An etched line, drawn here: some styles place their own group box frame
  // below a caption of their own.
  painter->save();
  painter->setClipRegion(QRegion(box->rect).subtracted(caption));
  qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette,
                 true, 1, 0);
  painter->restore();
  drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
               box->state & State_Enabled, box->text, QPalette::WindowText);
}

void DrawCaptionOnFrame(QGroupBox& box) {
  auto* style = new CaptionOnFrameStyle;
  style->setParent(&box);
  box.setStyle(style);
}
