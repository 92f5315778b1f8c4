// Both windows as they are at start-up: every control's place, text, visibility
// and enabled state, the window settings and the Tab order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "tests/ui/Windows.h"

namespace {

struct ControlRow {
  std::string window;  // "Form1" or "Form2"
  std::string name;
  QRect bounds;        // relative to the parent: the window or a group box
  std::string text;    // caption or initial text
  bool visible = true;
  bool enabled = true;
  std::string label = {};  // the caption above a labelled edit field
};


void PrintTo(const ControlRow& r, std::ostream* os) { *os << r.window << "." << r.name; }

const std::vector<ControlRow> kControls{
    {"Form1", "Label1", {48, 32, 41, 13}, "WGS-84"},
    {"Form1", "Label2", {8, 52, 33, 13}, "Шапка"},
    {"Form1", "Label3", {8, 76, 33, 13}, "Добро"},
    {"Form1", "Label4", {8, 100, 38, 13}, "Высота"},
    {"Form1", "Label5", {8, 176, 33, 13}, "Шапка"},
    {"Form1", "Label6", {8, 200, 33, 13}, "Добро"},
    {"Form1", "Label7", {8, 224, 38, 13}, "Высота"},
    {"Form1", "Label8", {56, 156, 29, 13}, "СК-42"},
    {"Form1", "Label9", {4, 288, 40, 13}, "№ зоны"},
    {"Form1", "Label10", {12, 316, 7, 13}, "X"},
    {"Form1", "Label11", {12, 340, 7, 13}, "Y"},
    {"Form1", "Edit1", {52, 48, 33, 21}, "55"},
    {"Form1", "Edit2", {92, 48, 29, 21}, "08"},
    {"Form1", "Edit3", {128, 48, 53, 21}, "9.35208"},
    {"Form1", "Edit4", {52, 72, 33, 21}, "61"},
    {"Form1", "Edit5", {92, 72, 29, 21}, "41"},
    {"Form1", "Edit6", {128, 72, 53, 21}, "43.16342"},
    {"Form1", "Edit7", {52, 96, 53, 21}, "193.944"},
    {"Form1", "Button1", {52, 124, 75, 25}, "ВГС_СК"},
    {"Form1", "Edit8", {52, 172, 33, 21}, "Edit8"},
    {"Form1", "Edit9", {88, 172, 37, 21}, "Edit9"},
    {"Form1", "Edit10", {128, 172, 53, 21}, "Edit10"},
    {"Form1", "Edit11", {52, 196, 33, 21}, "Edit11"},
    {"Form1", "Edit12", {88, 196, 37, 21}, "Edit12"},
    {"Form1", "Edit13", {128, 196, 53, 21}, "Edit13"},
    {"Form1", "Edit14", {52, 224, 53, 21}, "206.127"},
    {"Form1", "Button2", {136, 124, 75, 25}, "СК_ВГС"},
    {"Form1", "Button3", {8, 251, 75, 25}, "В прямоуг"},
    {"Form1", "Button4", {80, 251, 75, 25}, "Из прямоуг"},
    {"Form1", "Edit15", {52, 312, 73, 21}, "6113203.45"},
    {"Form1", "Edit16", {52, 336, 73, 21}, "416872.61"},
    {"Form1", "Edit17", {48, 284, 37, 21}, "63"},
    {"Form1", "Edit18", {112, 96, 53, 21}, "Edit18", false},
    {"Form1", "Button5", {108, 148, 75, 25}, "Button5", false},
    {"Form1", "Button6", {12, 4, 181, 25}, "Элементы трансформирования..."},
    {"Form1", "Button7", {161, 266, 75, 25}, "ExccelOpen"},
    {"Form1", "Button8", {157, 297, 75, 25}, "WGS->sk42", true, false},
    {"Form1", "Button9", {157, 328, 75, 25}, "sk-42->WGS", true, false},
    {"Form2", "GroupBox1", {12, 8, 161, 177}, "Между ск ПЗ и ск МГС"},
    {"Form2", "LabeledEdit1", {16, 36, 41, 21}, "-1.08", true, true, "дельта Х"},
    {"Form2", "LabeledEdit2", {16, 72, 41, 21}, "-0.27", true, true, "дельта У"},
    {"Form2", "LabeledEdit3", {16, 112, 41, 21}, "-0.90", true, true, "дельта Z"},
    {"Form2", "LabeledEdit13", {112, 36, 41, 21}, "0", true, true, "Wx"},
    {"Form2", "LabeledEdit14", {112, 72, 41, 21}, "0", true, true, "Wy"},
    {"Form2", "LabeledEdit4", {112, 112, 41, 21}, "-0.16", true, true, "Wz"},
    {"Form2", "LabeledEdit5", {16, 152, 61, 21}, "-0.12e-6", true, true, "m"},
    {"Form2", "GroupBox2", {184, 8, 185, 177}, "Между ск-42 и ПЗ-90"},
    {"Form2", "LabeledEdit6", {8, 32, 45, 21}, "25", true, true, "дельта Х"},
    {"Form2", "LabeledEdit7", {8, 72, 45, 21}, "-141", true, true, "дельта У"},
    {"Form2", "LabeledEdit8", {8, 112, 49, 21}, "-80", true, true, "дельта Z"},
    {"Form2", "LabeledEdit9", {84, 32, 41, 21}, "0.0", true, true, "Wx"},
    {"Form2", "LabeledEdit10", {84, 72, 41, 21}, "-0.35", true, true, "Wy"},
    {"Form2", "LabeledEdit11", {84, 112, 41, 21}, "-0.66", true, true, "Wz"},
    {"Form2", "LabeledEdit12", {24, 148, 61, 21}, "0.00e-6", true, true, "m"},
    {"Form2", "BitBtn1", {164, 196, 75, 25}, "Принять"},
};

// A labelled edit field of the dialog is as wide as its bounds or as the
// longest text a preset writes there, moved left, with the fields of its
// column, as far as that needs to stay 8 pixels inside its group box; the
// rest of its bounds hold.
void ExpectPlacedInItsBox(const QWidget& window, const QWidget& field, const QRect& bounds) {
  EXPECT_EQ(field.y(), bounds.y());
  EXPECT_EQ(field.height(), bounds.height());
  EXPECT_GE(field.width(), bounds.width());
  EXPECT_LE(field.x(), bounds.x());
  EXPECT_LE(field.x() + field.width(), field.parentWidget()->width() - 8);
  for (const ControlRow& other : kControls) {
    const auto* neighbour = window.findChild<QWidget*>(QString::fromStdString(other.name));
    if (other.window == "Form2" && neighbour && neighbour->parentWidget() == field.parentWidget() &&
        other.bounds.x() == bounds.x()) {
      EXPECT_EQ(neighbour->x(), field.x()) << other.name << " is in the same column";
    }
  }
}

std::string CaptionOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text().toStdString();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text().toStdString();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().toStdString();
  if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title().toStdString();
  return "?";
}

class InitialControl : public testing::TestWithParam<ControlRow> {};

TEST_P(InitialControl, MatchesTheLayout) {
  const ControlRow& row = GetParam();
  Windows w;
  QWidget& window = row.window == "Form1" ? static_cast<QWidget&>(w.form1) : w.form2;
  const auto* control = window.findChild<QWidget*>(QString::fromStdString(row.name));
  ASSERT_NE(control, nullptr);

  if (row.window == "Form2" && !row.label.empty())
    ExpectPlacedInItsBox(window, *control, row.bounds);
  else
    EXPECT_EQ(control->geometry(), row.bounds);
  EXPECT_EQ(CaptionOf(control), row.text);
  EXPECT_EQ(!control->isHidden(), row.visible);
  EXPECT_EQ(control->isEnabled(), row.enabled);
  EXPECT_EQ(control->font().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(control->font().pixelSize(), 11);
  if (!row.label.empty()) {
    const QLabel* label = static_cast<const TLabeledEdit*>(control)->EditLabel;
    EXPECT_EQ(label->text().toStdString(), row.label);
    EXPECT_EQ(label->parentWidget(), control->parentWidget());
    EXPECT_EQ(label->x(), control->x());
    EXPECT_EQ(label->y() + label->height() + 3, control->y());
  }
}

INSTANTIATE_TEST_SUITE_P(BothWindows, InitialControl, testing::ValuesIn(kControls),
                         [](const auto& info) { return info.param.window + info.param.name; });

TEST(InitialWindows, Settings) {
  Windows w;
  EXPECT_EQ(w.form1.windowTitle(), QStringLiteral("Перевод координат"));
  EXPECT_EQ(w.form1.size(), QSize(240, 361));
  EXPECT_EQ(w.form2.windowTitle(), QStringLiteral("Элементы трансформирования"));
  for (QWidget* window : {static_cast<QWidget*>(&w.form1), static_cast<QWidget*>(&w.form2)}) {
    EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "the frame stays resizable";
  }
  EXPECT_FALSE(w.form2.isVisible());
}

// The names of the controls that Tab visits from the first field, once round.
std::vector<std::string> TabCycle(QWidget& window, QWidget& first) {
  window.show();
  QApplication::setActiveWindow(&window);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
  first.setFocus(Qt::TabFocusReason);
  std::vector<std::string> names{first.objectName().toStdString()};
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    if (focused == &first) break;
    names.push_back(focused->objectName().toStdString());
  }
  window.hide();
  return names;
}

TEST(InitialWindows, TabOrderSkipsHiddenAndDisabledControls) {
  Windows w;
  const std::vector<std::string> main{"Edit1",  "Edit2",  "Edit3",   "Edit4",   "Edit5",  "Edit6",
                                      "Edit7",  "Button1", "Edit8",  "Edit9",   "Edit10", "Edit11",
                                      "Edit12", "Edit13", "Edit14",  "Button2", "Button3", "Button4",
                                      "Edit15", "Edit16", "Edit17",  "Button6", "Button7"};
  EXPECT_EQ(TabCycle(w.form1, *w.form1.Edit1), main);

  w.form1.Button8->setEnabled(true);
  w.form1.Button9->setEnabled(true);
  std::vector<std::string> enabled = main;
  enabled.insert(enabled.end(), {"Button8", "Button9"});
  EXPECT_EQ(TabCycle(w.form1, *w.form1.Edit1), enabled);

  const std::vector<std::string> dialog{
      "LabeledEdit1", "LabeledEdit2", "LabeledEdit3",  "LabeledEdit13", "LabeledEdit14",
      "LabeledEdit4", "LabeledEdit5", "LabeledEdit6", "LabeledEdit7", "LabeledEdit8",  "LabeledEdit9",  "LabeledEdit10",
      "LabeledEdit11", "LabeledEdit12", "BitBtn1"};
  EXPECT_EQ(TabCycle(w.form2, *w.form2.LabeledEdit1), dialog);
}

}  // namespace
