// What keyboard and screen-reader users meet in both windows: Enter on a
// focused button, the names announced for fields, the controls an
// assistive tool can reach, and group boxes whose frames cross no control.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QAccessible>
#include <QGroupBox>
#include <QImage>
#include <QTest>

#include "tests/ui/Windows.h"

namespace {

TEST(Keyboard, EnterOnAFocusedButtonClicksItAndEnterInAFieldDoesNothing) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    Windows w;
    w.form1.Edit1->setFocus();
    QTest::keyClick(w.form1.Edit1, key);
    EXPECT_EQ(w.Text("Edit8"), "Edit8") << "key " << key;

    w.form1.Button1->setFocus();
    QTest::keyClick(w.form1.Button1, key);
    EXPECT_EQ(w.Text("Edit14"), "215.9003") << "key " << key;
    EXPECT_TRUE(w.errors.texts.empty());
  }
}

// Every object reachable through the accessible tree below `root`.
void CollectAccessible(QAccessibleInterface* node, std::set<QObject*>& found) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (!child) continue;
    found.insert(child->object());
    CollectAccessible(child, found);
  }
}

TEST(Accessibility, HiddenControlsAreOutOfTheTreeAndEveryShownControlIsIn) {
  Windows w;
  for (QWidget* form : {static_cast<QWidget*>(&w.form1), static_cast<QWidget*>(&w.form2)}) {
    std::set<QObject*> found;
    CollectAccessible(QAccessible::queryAccessibleInterface(form), found);
    for (QWidget* control : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (control->isWindow()) continue;
      EXPECT_EQ(found.count(control) == 1, !control->isHidden())
          << control->objectName().toStdString();
    }
  }
  std::set<QObject*> found;
  CollectAccessible(QAccessible::queryAccessibleInterface(&w.form1), found);
  EXPECT_EQ(found.count(w.form1.Button5), 0U);
  EXPECT_EQ(found.count(w.form1.Edit18), 0U);
}

TEST(Accessibility, FieldsAreNamedByTheirOwnCaptionsAndTheDialogsByTheirGroupToo) {
  Windows w;
  const struct {
    QWidget* field;
    const char* name;
  } cases[] = {
      {w.form2.LabeledEdit1, "Между ск ПЗ и ск МГС, дельта Х"},
      {w.form2.LabeledEdit13, "Между ск ПЗ и ск МГС, Wx"},
      {w.form2.LabeledEdit4, "Между ск ПЗ и ск МГС, Wz"},
      {w.form2.LabeledEdit5, "Между ск ПЗ и ск МГС, m"},
      {w.form2.LabeledEdit6, "Между ск-42 и ПЗ-90, дельта Х"},
      {w.form2.LabeledEdit9, "Между ск-42 и ПЗ-90, Wx"},
      {w.form2.LabeledEdit12, "Между ск-42 и ПЗ-90, m"},
      {w.form1.Edit1, "WGS-84 Шапка, градусы"}, {w.form1.Edit6, "WGS-84 Добро, секунды"},
      {w.form1.Edit7, "WGS-84 Высота"},          {w.form1.Edit9, "СК-42 Шапка, минуты"},
      {w.form1.Edit14, "СК-42 Высота"},          {w.form1.Edit15, "X"},
      {w.form1.Edit16, "Y"},                     {w.form1.Edit17, "№ зоны"},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(c.field);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name).toStdString(), c.name) << c.field->objectName().toStdString();
  }
  std::set<QString> dialogNames;
  for (const QLineEdit* field : w.form2.findChildren<QLineEdit*>())
    dialogNames.insert(QAccessible::queryAccessibleInterface(const_cast<QLineEdit*>(field))->text(QAccessible::Name));
  EXPECT_EQ(dialogNames.size(), 14U) << "a screen reader cannot tell some fields apart";
}

// With its controls hidden, a group box paints only its frame and caption:
// no pixel of either may fall where a control sits.
TEST(GroupBoxes, NoFrameLineCrossesAControl) {
  Windows w;
  for (QGroupBox* box : {w.form2.GroupBox1, w.form2.GroupBox2}) {
    const QList<QWidget*> controls = box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QList<QRect> places;
    for (QWidget* control : controls) {
      places.push_back(control->geometry());
      control->hide();
    }
    const QImage image = box->grab().toImage();
    const QRgb background = image.pixel(box->width() / 2, box->height() / 2);
    for (int i = 0; i < places.size(); ++i) {
      const QRect place = places[i].intersected(image.rect());
      int crossed = 0;
      for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x) crossed += image.pixel(x, y) != background;
      EXPECT_EQ(crossed, 0) << box->objectName().toStdString() << " over "
                            << controls[i]->objectName().toStdString() << " at " << places[i].x() << ","
                            << places[i].y() << " " << places[i].width() << "x" << places[i].height();
    }
    for (QWidget* control : controls) control->show();
  }
}

}  // namespace
