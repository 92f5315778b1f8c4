// The main window: one point as WGS-84 and SK-42 geodetic coordinates and as
// Gauss-Krueger plane coordinates, and a button per command. Every value lives
// as the text of a field; each command parses what it needs when it runs.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "sheet/SpreadsheetConnection.h"

namespace platform {
class ErrorBox;
}
class TForm2;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Failed commands are shown in `errorBox`, which outlives the window.
  explicit TForm1(platform::ErrorBox& errorBox);

  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QLineEdit* Edit5;
  QLineEdit* Edit6;
  QLineEdit* Edit7;
  QPushButton* Button1;
  QLineEdit* Edit8;
  QLineEdit* Edit9;
  QLineEdit* Edit10;
  QLineEdit* Edit11;
  QLineEdit* Edit12;
  QLineEdit* Edit13;
  QLineEdit* Edit14;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QLineEdit* Edit15;
  QLineEdit* Edit16;
  QLineEdit* Edit17;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QLineEdit* Edit18;
  QPushButton* Button5;
  QPushButton* Button6;
  QPushButton* Button7;
  QPushButton* Button8;
  QPushButton* Button9;

  // The transformation elements dialog: the element source of every datum
  // conversion. Created after this window and attached by the program's entry.
  TForm2* Form2 = nullptr;

  // The connection "ExccelOpen" makes, which the batch commands work through;
  // released by the program's entry at exit.
  sheet::SpreadsheetConnection ExcelApp;

  // WGS-84 fields to SK-42 fields.
  void Button1Click();
  // SK-42 fields to WGS-84 fields.
  void Button2Click();
  // SK-42 latitude and longitude to plane X, Y.
  void Button3Click();
  // Plane X, Y to SK-42 latitude and longitude.
  void Button4Click();
  // Height change PZ-90 -> SK-42 with fixed elements into the hidden Edit18.
  void Button5Click();
  // Shows the transformation elements dialog.
  void Button6Click();
  // Connects to the spreadsheet application.
  void Button7Click();
  void FormCreate();
  // Converts the selected rows of the spreadsheet from WGS-84.
  void Button8Click();
  // Converts the selected rows of the spreadsheet from plane coordinates.
  void Button9Click();

 private:
  platform::ErrorBox& errorBox_;

  void NameFieldsForScreenReaders();
  void Wire(QPushButton* button, void (TForm1::*handler)());
  TForm2& ElementsDialog();
};
