// The transformation elements dialog: the only store of the two element sets,
// kept as the texts of its fields and parsed afresh at every read.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

#include "geodesy/DatumChain.h"
#include "geodesy/ElementPresets.h"
#include "ui/LabeledEdit.h"

namespace platform {
class ErrorBox;
}

class TForm2 : public QDialog, public geodesy::ElementSource {
  Q_OBJECT

 public:
  // A failed "Принять" is shown in `errorBox`, which outlives the dialog.
  explicit TForm2(platform::ErrorBox& errorBox);

  QGroupBox* GroupBox1;
  TLabeledEdit* LabeledEdit1;
  TLabeledEdit* LabeledEdit2;
  TLabeledEdit* LabeledEdit3;
  TLabeledEdit* LabeledEdit4;
  TLabeledEdit* LabeledEdit5;
  QGroupBox* GroupBox2;
  TLabeledEdit* LabeledEdit6;
  TLabeledEdit* LabeledEdit7;
  TLabeledEdit* LabeledEdit8;
  TLabeledEdit* LabeledEdit9;
  TLabeledEdit* LabeledEdit10;
  TLabeledEdit* LabeledEdit11;
  TLabeledEdit* LabeledEdit12;
  QPushButton* BitBtn1;

  void BitBtn1Click();

  // Fills the 14 fields with the preset's texts; the dialog's context menu
  // offers the standards' sets. The preset's wx, wy of PZ-90 -> WGS-84 have no
  // field and stay 0.
  void FillFromPreset(const geodesy::ElementPreset& preset);

  // Shows the dialog modally, centred on the screen; returns its modal result.
  int ShowModal();

  // LabeledEdit1..5: dX, dY, dZ, wz, m (wx = wy = 0).
  geodesy::TransformElements PzToWgsElements() override;
  // LabeledEdit6..12: dX, dY, dZ, wx, wy, wz, m.
  geodesy::TransformElements Sk42ToPzElements() override;

 protected:
  // The dialog has no cancel button: Escape does not close it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  platform::ErrorBox& errorBox_;
};
