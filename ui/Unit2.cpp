#include "ui/Unit2.h"

#include <array>
#include <string>
#include <string_view>

#include <QAction>
#include <QKeyEvent>

#include "platform/HandlerGuard.h"
#include "platform/WindowPlacement.h"
#include "ui/ButtonKeys.h"
#include "ui/FieldText.h"
#include "ui/FormAccessibility.h"
#include "ui/FormStyle.h"
#include "ui/GroupBoxStyle.h"

namespace {

constexpr QSize OuterSize{396, 264};
// The modal result of "Принять": OK.
constexpr int ModalResultOk = 1;

struct PresetItem {
  const char* caption;  // UTF-8
  std::string_view preset;
};

// The dialog's context menu, in its order.
constexpr PresetItem PresetItems[] = {
    {"Заполнить по ГОСТ Р 51794-2001", "gost-r-51794-2001"},
    {"Заполнить по ГОСТ Р 51794-2008", "gost-r-51794-2008"},
    {"Заполнить по ГОСТ 32453-2017 (Wx, Wy этапа ПЗ-90.11 → WGS-84 здесь остаются 0)",
     "gost-32453-2017"},
};

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption, QRect bounds) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(bounds);
  DrawCaptionOnFrame(*box);
  return box;
}

TLabeledEdit* MakeLabeledEdit(QWidget* parent, const char* name, const QString& label,
                              std::string_view text, QRect bounds) {
  auto* edit = new TLabeledEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetLabelText(label);
  SetFieldText(*edit, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  edit->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  return edit;
}

// The fields' texts as UTF-8, in the order given.
template <std::size_t N>
std::array<std::string, N> TextsOf(const std::array<const TLabeledEdit*, N>& fields) {
  std::array<std::string, N> texts;
  for (std::size_t i = 0; i < N; ++i) texts[i] = fields[i]->text().toStdString();
  return texts;
}

template <std::size_t N>
std::array<std::string_view, N> ViewsOf(const std::array<std::string, N>& texts) {
  std::array<std::string_view, N> views;
  for (std::size_t i = 0; i < N; ++i) views[i] = texts[i];
  return views;
}

}  // namespace

TForm2::TForm2(platform::ErrorBox& errorBox) : errorBox_(errorBox) {
  using geodesy::DefaultPzToWgsTexts;
  using geodesy::DefaultSk42ToPzTexts;

  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Элементы трансформирования"));
  // The main window's frame: system menu, minimise, maximise and close.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  ApplyFormStyle(*this);
  ClickFocusedButtonOnEnter(*this);
  ShowOnlyVisibleControlsToAssistiveTools(*this);

  GroupBox1 = MakeGroupBox(this, "GroupBox1", QStringLiteral("Между ск ПЗ и ск МГС"), {12, 8, 161, 177});
  LabeledEdit1 = MakeLabeledEdit(GroupBox1, "LabeledEdit1", QStringLiteral("дельта Х"),
                                 DefaultPzToWgsTexts[0], {16, 36, 41, 21});
  LabeledEdit2 = MakeLabeledEdit(GroupBox1, "LabeledEdit2", QStringLiteral("дельта У"),
                                 DefaultPzToWgsTexts[1], {16, 72, 41, 21});
  LabeledEdit3 = MakeLabeledEdit(GroupBox1, "LabeledEdit3", QStringLiteral("дельта Z"),
                                 DefaultPzToWgsTexts[2], {16, 112, 41, 21});
  LabeledEdit4 = MakeLabeledEdit(GroupBox1, "LabeledEdit4", QStringLiteral("Wz"),
                                 DefaultPzToWgsTexts[3], {112, 112, 41, 21});
  LabeledEdit5 = MakeLabeledEdit(GroupBox1, "LabeledEdit5", QStringLiteral("m"),
                                 DefaultPzToWgsTexts[4], {16, 152, 61, 21});

  GroupBox2 = MakeGroupBox(this, "GroupBox2", QStringLiteral("Между ск-42 и ПЗ-90"), {184, 8, 185, 177});
  LabeledEdit6 = MakeLabeledEdit(GroupBox2, "LabeledEdit6", QStringLiteral("дельта Х"),
                                 DefaultSk42ToPzTexts[0], {8, 32, 45, 21});
  LabeledEdit7 = MakeLabeledEdit(GroupBox2, "LabeledEdit7", QStringLiteral("дельта У"),
                                 DefaultSk42ToPzTexts[1], {8, 72, 45, 21});
  LabeledEdit8 = MakeLabeledEdit(GroupBox2, "LabeledEdit8", QStringLiteral("дельта Z"),
                                 DefaultSk42ToPzTexts[2], {8, 112, 49, 21});
  LabeledEdit9 = MakeLabeledEdit(GroupBox2, "LabeledEdit9", QStringLiteral("Wx"),
                                 DefaultSk42ToPzTexts[3], {84, 32, 41, 21});
  LabeledEdit10 = MakeLabeledEdit(GroupBox2, "LabeledEdit10", QStringLiteral("Wy"),
                                  DefaultSk42ToPzTexts[4], {84, 72, 41, 21});
  LabeledEdit11 = MakeLabeledEdit(GroupBox2, "LabeledEdit11", QStringLiteral("Wz"),
                                  DefaultSk42ToPzTexts[5], {84, 112, 41, 21});
  LabeledEdit12 = MakeLabeledEdit(GroupBox2, "LabeledEdit12", QStringLiteral("m"),
                                  DefaultSk42ToPzTexts[6], {24, 148, 61, 21});

  BitBtn1 = new QPushButton(QStringLiteral("Принять"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(164, 196, 75, 25);
  BitBtn1->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { platform::RunGuarded(errorBox_, [this] { BitBtn1Click(); }); });

  setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const PresetItem& item : PresetItems) {
    auto* action = new QAction(QString::fromUtf8(item.caption), this);
    const geodesy::ElementPreset* preset = geodesy::FindElementPreset(item.preset);
    connect(action, &QAction::triggered, this, [this, preset] {
      platform::RunGuarded(errorBox_, [this, preset] { FillFromPreset(*preset); });
    });
    addAction(action);
  }

  // Until the window system has framed the dialog its frame is unknown; the
  // size is corrected each time it is shown.
  resize(OuterSize);
}

void TForm2::BitBtn1Click() { done(ModalResultOk); }

void TForm2::FillFromPreset(const geodesy::ElementPreset& preset) {
  const auto fill = [](TLabeledEdit* field, std::string_view text) {
    SetFieldText(*field, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
  const std::array<TLabeledEdit*, 5> pzToWgs{LabeledEdit1, LabeledEdit2, LabeledEdit3,
                                             LabeledEdit4, LabeledEdit5};
  const std::array<std::size_t, 5> pzToWgsElements{0, 1, 2, 5, 6};  // dX, dY, dZ, wz, m
  for (std::size_t i = 0; i < pzToWgs.size(); ++i)
    fill(pzToWgs[i], preset.pzToWgs[pzToWgsElements[i]]);
  const std::array<TLabeledEdit*, 7> sk42ToPz{LabeledEdit6,  LabeledEdit7,  LabeledEdit8,
                                              LabeledEdit9,  LabeledEdit10, LabeledEdit11,
                                              LabeledEdit12};
  for (std::size_t i = 0; i < sk42ToPz.size(); ++i) fill(sk42ToPz[i], preset.sk42ToPz[i]);
}

int TForm2::ShowModal() {
  platform::PlaceCentred(*this, OuterSize);
  return exec();
}

geodesy::TransformElements TForm2::PzToWgsElements() {
  const auto texts = TextsOf<5>({LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5});
  return geodesy::PzToWgsFromTexts(ViewsOf(texts));
}

geodesy::TransformElements TForm2::Sk42ToPzElements() {
  const auto texts = TextsOf<7>({LabeledEdit6, LabeledEdit7, LabeledEdit8, LabeledEdit9, LabeledEdit10,
                                 LabeledEdit11, LabeledEdit12});
  return geodesy::Sk42ToPzFromTexts(ViewsOf(texts));
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}
