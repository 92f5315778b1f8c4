#include "ui/Unit1.h"

#include <clocale>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>

#include "platform/HandlerGuard.h"
#include "platform/SpreadsheetChoice.h"
#include "sheet/BatchFrame.h"
#include "sheet/PointConversions.h"
#include "sheet/RowConversions.h"
#include "sheet/TextRowSettings.h"
#include "ui/ButtonKeys.h"
#include "ui/FieldText.h"
#include "ui/FormAccessibility.h"
#include "ui/FormStyle.h"
#include "ui/Unit2.h"

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect bounds) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(bounds);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, QRect bounds) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  RemoveLengthLimit(*edit);
  SetFieldText(*edit, text);
  edit->setGeometry(bounds);
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect bounds) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(bounds);
  return button;
}

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string FieldText(const QLineEdit* field) { return field->text().toStdString(); }

// Every spreadsheet row reads Edit17 and the dialog afresh.
void RunSheetBatch(sheet::SpreadsheetConnection& connection, const QLineEdit* axialMeridian,
                   geodesy::ElementSource& elements, sheet::RowConversion convert) {
  sheet::TextRowSettings settings([axialMeridian] { return FieldText(axialMeridian); }, elements);
  sheet::RunBatch(connection, [] { QCoreApplication::processEvents(); }, convert, settings);
}

sheet::DmsTexts ReadDms(const QLineEdit* degrees, const QLineEdit* minutes, const QLineEdit* seconds) {
  return {FieldText(degrees), FieldText(minutes), FieldText(seconds)};
}

void WriteField(QLineEdit* field, const std::string& text) { SetFieldText(*field, Text(text)); }

void WriteDms(const sheet::DmsTexts& texts, QLineEdit* degrees, QLineEdit* minutes, QLineEdit* seconds) {
  WriteField(degrees, texts.degrees);
  WriteField(minutes, texts.minutes);
  WriteField(seconds, texts.seconds);
}

}  // namespace

TForm1::TForm1(platform::ErrorBox& errorBox) : errorBox_(errorBox) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Перевод координат"));
  ApplyFormStyle(*this);
  ClickFocusedButtonOnEnter(*this);
  ShowOnlyVisibleControlsToAssistiveTools(*this);
  resize(240, 361);

  // Created in this order, which is also the Tab order of the focusable controls.
  Label1 = MakeLabel(this, "Label1", QStringLiteral("WGS-84"), {48, 32, 41, 13});
  Label2 = MakeLabel(this, "Label2", QStringLiteral("Шапка"), {8, 52, 33, 13});
  Label3 = MakeLabel(this, "Label3", QStringLiteral("Добро"), {8, 76, 33, 13});
  Label4 = MakeLabel(this, "Label4", QStringLiteral("Высота"), {8, 100, 38, 13});
  Label5 = MakeLabel(this, "Label5", QStringLiteral("Шапка"), {8, 176, 33, 13});
  Label6 = MakeLabel(this, "Label6", QStringLiteral("Добро"), {8, 200, 33, 13});
  Label7 = MakeLabel(this, "Label7", QStringLiteral("Высота"), {8, 224, 38, 13});
  Label8 = MakeLabel(this, "Label8", QStringLiteral("СК-42"), {56, 156, 29, 13});
  Label9 = MakeLabel(this, "Label9", QStringLiteral("№ зоны"), {4, 288, 40, 13});
  Label10 = MakeLabel(this, "Label10", QStringLiteral("X"), {12, 316, 7, 13});
  Label11 = MakeLabel(this, "Label11", QStringLiteral("Y"), {12, 340, 7, 13});
  Edit1 = MakeEdit(this, "Edit1", QStringLiteral("55"), {52, 48, 33, 21});
  Edit2 = MakeEdit(this, "Edit2", QStringLiteral("08"), {92, 48, 29, 21});
  Edit3 = MakeEdit(this, "Edit3", QStringLiteral("9.35208"), {128, 48, 53, 21});
  Edit4 = MakeEdit(this, "Edit4", QStringLiteral("61"), {52, 72, 33, 21});
  Edit5 = MakeEdit(this, "Edit5", QStringLiteral("41"), {92, 72, 29, 21});
  Edit6 = MakeEdit(this, "Edit6", QStringLiteral("43.16342"), {128, 72, 53, 21});
  Edit7 = MakeEdit(this, "Edit7", QStringLiteral("193.944"), {52, 96, 53, 21});
  Button1 = MakeButton(this, "Button1", QStringLiteral("ВГС_СК"), {52, 124, 75, 25});
  Edit8 = MakeEdit(this, "Edit8", QStringLiteral("Edit8"), {52, 172, 33, 21});
  Edit9 = MakeEdit(this, "Edit9", QStringLiteral("Edit9"), {88, 172, 37, 21});
  Edit10 = MakeEdit(this, "Edit10", QStringLiteral("Edit10"), {128, 172, 53, 21});
  Edit11 = MakeEdit(this, "Edit11", QStringLiteral("Edit11"), {52, 196, 33, 21});
  Edit12 = MakeEdit(this, "Edit12", QStringLiteral("Edit12"), {88, 196, 37, 21});
  Edit13 = MakeEdit(this, "Edit13", QStringLiteral("Edit13"), {128, 196, 53, 21});
  Edit14 = MakeEdit(this, "Edit14", QStringLiteral("206.127"), {52, 224, 53, 21});
  Button2 = MakeButton(this, "Button2", QStringLiteral("СК_ВГС"), {136, 124, 75, 25});
  Button3 = MakeButton(this, "Button3", QStringLiteral("В прямоуг"), {8, 251, 75, 25});
  Button4 = MakeButton(this, "Button4", QStringLiteral("Из прямоуг"), {80, 251, 75, 25});
  Edit15 = MakeEdit(this, "Edit15", QStringLiteral("6113203.45"), {52, 312, 73, 21});
  Edit16 = MakeEdit(this, "Edit16", QStringLiteral("416872.61"), {52, 336, 73, 21});
  Edit17 = MakeEdit(this, "Edit17", QStringLiteral("63"), {48, 284, 37, 21});
  Edit18 = MakeEdit(this, "Edit18", QStringLiteral("Edit18"), {112, 96, 53, 21});
  Edit18->setVisible(false);
  Button5 = MakeButton(this, "Button5", QStringLiteral("Button5"), {108, 148, 75, 25});
  Button5->setVisible(false);
  Button6 = MakeButton(this, "Button6", QStringLiteral("Элементы трансформирования..."), {12, 4, 181, 25});
  Button7 = MakeButton(this, "Button7", QStringLiteral("ExccelOpen"), {161, 266, 75, 25});
  Button8 = MakeButton(this, "Button8", QStringLiteral("WGS->sk42"), {157, 297, 75, 25});
  Button8->setEnabled(false);
  Button9 = MakeButton(this, "Button9", QStringLiteral("sk-42->WGS"), {157, 328, 75, 25});
  Button9->setEnabled(false);

  NameFieldsForScreenReaders();

  Wire(Button1, &TForm1::Button1Click);
  Wire(Button2, &TForm1::Button2Click);
  Wire(Button3, &TForm1::Button3Click);
  Wire(Button4, &TForm1::Button4Click);
  Wire(Button5, &TForm1::Button5Click);
  Wire(Button6, &TForm1::Button6Click);
  Wire(Button7, &TForm1::Button7Click);
  Wire(Button8, &TForm1::Button8Click);
  Wire(Button9, &TForm1::Button9Click);

  platform::RunGuarded(errorBox_, [this] { FormCreate(); });
}

// A row's caption is a label beside its first field only; each field is named
// by its block, its row and the part of the value it holds.
void TForm1::NameFieldsForScreenReaders() {
  const auto name = [](QLineEdit* field, const QLabel* block, const QLabel* row, const char* part) {
    QString text = block->text() + QLatin1Char(' ') + row->text();
    if (*part) text += QStringLiteral(", ") + QString::fromUtf8(part);
    field->setAccessibleName(text);
  };
  name(Edit1, Label1, Label2, "градусы");
  name(Edit2, Label1, Label2, "минуты");
  name(Edit3, Label1, Label2, "секунды");
  name(Edit4, Label1, Label3, "градусы");
  name(Edit5, Label1, Label3, "минуты");
  name(Edit6, Label1, Label3, "секунды");
  name(Edit7, Label1, Label4, "");
  name(Edit8, Label8, Label5, "градусы");
  name(Edit9, Label8, Label5, "минуты");
  name(Edit10, Label8, Label5, "секунды");
  name(Edit11, Label8, Label6, "градусы");
  name(Edit12, Label8, Label6, "минуты");
  name(Edit13, Label8, Label6, "секунды");
  name(Edit14, Label8, Label7, "");
  Edit15->setAccessibleName(Label10->text());
  Edit16->setAccessibleName(Label11->text());
  Edit17->setAccessibleName(Label9->text());
}

void TForm1::Wire(QPushButton* button, void (TForm1::*handler)()) {
  connect(button, &QPushButton::clicked, this, [this, handler] {
    platform::RunGuarded(errorBox_, [this, handler] { (this->*handler)(); });
  });
}

TForm2& TForm1::ElementsDialog() {
  if (!Form2) throw std::logic_error("The transformation elements dialog is missing");
  return *Form2;
}

void TForm1::Button1Click() {
  const sheet::GeodeticPointTexts sk42 = sheet::ConvertWgsPointToSk42(
      {ReadDms(Edit1, Edit2, Edit3), ReadDms(Edit4, Edit5, Edit6), FieldText(Edit7)}, ElementsDialog());
  WriteDms(sk42.latitude, Edit8, Edit9, Edit10);
  WriteDms(sk42.longitude, Edit11, Edit12, Edit13);
  WriteField(Edit14, sk42.heightMetres);
}

void TForm1::Button2Click() {
  const sheet::GeodeticPointTexts wgs = sheet::ConvertSk42PointToWgs(
      {ReadDms(Edit8, Edit9, Edit10), ReadDms(Edit11, Edit12, Edit13), FieldText(Edit14)},
      ElementsDialog());
  WriteDms(wgs.latitude, Edit1, Edit2, Edit3);
  WriteDms(wgs.longitude, Edit4, Edit5, Edit6);
  WriteField(Edit7, wgs.heightMetres);
}

void TForm1::Button3Click() {
  const sheet::PlanePointTexts plane = sheet::ConvertSk42PointToPlane(
      {ReadDms(Edit8, Edit9, Edit10), ReadDms(Edit11, Edit12, Edit13)}, FieldText(Edit17));
  WriteField(Edit15, plane.northingMetres);
  WriteField(Edit16, plane.eastingMetres);
}

void TForm1::Button4Click() {
  const sheet::LatLonTexts sk42 =
      sheet::ConvertPlanePointToSk42({FieldText(Edit15), FieldText(Edit16)}, FieldText(Edit17));
  WriteDms(sk42.latitude, Edit8, Edit9, Edit10);
  WriteDms(sk42.longitude, Edit11, Edit12, Edit13);
}

void TForm1::Button5Click() {
  const std::string dH = sheet::HeightChangePz90ToSk42(
      {ReadDms(Edit1, Edit2, Edit3), ReadDms(Edit4, Edit5, Edit6), FieldText(Edit7)});
  WriteField(Edit18, dH);
}

void TForm1::Button6Click() { ElementsDialog().ShowModal(); }

// Number text is read and written by the core with "." as the decimal separator
// whatever the locale. The C library's separator follows LC_NUMERIC, which Qt
// sets from the environment; it is reset to "." here for any library that
// relies on it, leaving every other regional setting as the user has it.
void TForm1::FormCreate() { std::setlocale(LC_NUMERIC, "C"); }

void TForm1::Button7Click() {
  const std::unique_ptr<sheet::SpreadsheetLauncher> launcher = platform::ChooseSpreadsheetLauncher();
  ExcelApp.Open(*launcher);
  Button8->setEnabled(true);
  Button9->setEnabled(true);
}

void TForm1::Button8Click() {
  RunSheetBatch(ExcelApp, Edit17, ElementsDialog(), sheet::ConvertWgsToSk42Row);
}

void TForm1::Button9Click() {
  RunSheetBatch(ExcelApp, Edit17, ElementsDialog(), sheet::ConvertPlaneToWgsRow);
}
