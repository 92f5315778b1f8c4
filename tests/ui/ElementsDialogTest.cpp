// The transformation elements dialog: its element sets, showing and closing it,
// and edited texts taking effect at the next conversion.
#include <gtest/gtest.h>

#include <functional>

#include <QScreen>
#include <QTest>
#include <QTimer>

#include "tests/ui/Windows.h"

namespace {

// Runs `whileShown` once the modal loop of the dialog runs; closes the dialog
// after a while should it still be open.
void WhileShown(TForm2& dialog, std::function<void()> whileShown) {
  QTimer::singleShot(0, &dialog, std::move(whileShown));
  QTimer::singleShot(60000, &dialog, [&dialog] { dialog.done(-1); });
}

TEST(ElementsDialog, ReadsDefaultSets) {
  Windows w;
  const geodesy::TransformElements pz = w.form2.PzToWgsElements();
  EXPECT_DOUBLE_EQ(pz.dX, -1.08);
  EXPECT_DOUBLE_EQ(pz.dY, -0.27);
  EXPECT_DOUBLE_EQ(pz.dZ, -0.9);
  EXPECT_EQ(pz.wx, 0);
  EXPECT_EQ(pz.wy, 0);
  EXPECT_DOUBLE_EQ(pz.wz, -0.16);
  EXPECT_DOUBLE_EQ(pz.m, -1.2e-7);
  const geodesy::TransformElements sk = w.form2.Sk42ToPzElements();
  EXPECT_EQ(sk.dX, 25);
  EXPECT_EQ(sk.dY, -141);
  EXPECT_EQ(sk.dZ, -80);
  EXPECT_EQ(sk.wx, 0);
  EXPECT_DOUBLE_EQ(sk.wy, -0.35);
  EXPECT_DOUBLE_EQ(sk.wz, -0.66);
  EXPECT_EQ(sk.m, 0);
}

TEST(ElementsDialog, ShownCentredAtItsOuterSizeAndClosedByAcceptWithResultOne) {
  Windows w;
  QRect shownFrame;
  WhileShown(w.form2, [&] {
    shownFrame = w.form2.frameGeometry();
    w.form2.BitBtn1->click();
  });
  EXPECT_EQ(w.form2.ShowModal(), 1);
  EXPECT_FALSE(w.form2.isVisible());
  EXPECT_EQ(shownFrame.size(), QSize(396, 264));
  const QRect screen = w.form2.screen()->geometry();
  EXPECT_LE(std::abs(shownFrame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(shownFrame.center().y() - screen.center().y()), 1);
}

TEST(ElementsDialog, HasNoDefaultButtonAndIgnoresEscapeAndEnterInAField) {
  Windows w;
  EXPECT_FALSE(w.form2.BitBtn1->isDefault());
  EXPECT_FALSE(w.form2.BitBtn1->autoDefault());
  bool openAfterKeys = false;
  WhileShown(w.form2, [&] {
    QTest::keyClick(&w.form2, Qt::Key_Escape);
    w.form2.LabeledEdit1->setFocus();
    QTest::keyClick(w.form2.LabeledEdit1, Qt::Key_Return);
    QTest::keyClick(w.form2.LabeledEdit1, Qt::Key_Enter, Qt::KeypadModifier);
    openAfterKeys = w.form2.isVisible();
    w.form2.BitBtn1->click();
  });
  w.form2.ShowModal();
  EXPECT_TRUE(openAfterKeys);
}

TEST(ElementsDialog, EnterOnTheFocusedAcceptButtonClosesItWithResultOne) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    Windows w;
    WhileShown(w.form2, [&] {
      w.form2.BitBtn1->setFocus();
      QTest::keyClick(w.form2.BitBtn1, key);
    });
    EXPECT_EQ(w.form2.ShowModal(), 1) << "key " << key;
  }
}

TEST(ElementsDialog, TextTypedAndClosedByCloseBoxTakesEffectAtNextConversion) {
  Windows w;
  w.Click("Button1");
  const std::string withDefaults = w.Text("Edit14");
  ASSERT_EQ(withDefaults, "215.9003");

  WhileShown(w.form2, [&] {
    w.form2.LabeledEdit8->setText(QStringLiteral("-70"));
    w.form2.close();
  });
  w.Click("Button6");
  EXPECT_EQ(w.Text("Edit14"), withDefaults) << "results shown are not recomputed";

  w.Click("Button1");
  EXPECT_NE(w.Text("Edit14"), withDefaults);

  std::string shownAgain;
  WhileShown(w.form2, [&] {
    shownAgain = w.form2.LabeledEdit8->text().toStdString();
    w.form2.BitBtn1->click();
  });
  w.Click("Button6");
  EXPECT_EQ(shownAgain, "-70");
  EXPECT_TRUE(w.errors.texts.empty());
}

}  // namespace
