/*
 * Runs a window case in one of two ways, through the real controls or straight through the point
 * conversions, and passes the other kinds to RunCase. Both ways begin with the texts the fields
 * had when the windows were made, put the typed texts over them and list the outputs by field
 * name, or the error. HandlerNamed tells which button stands for a handler and which fields it
 * writes. MakeWindows must run before the initial texts are used.
 */
#include "tests/golden/GoldenRunner.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/ErrorBox.h"
#include "sheet/PointConversions.h"
#include "tests/golden/GoldenCases.h"
#include "tests/ui/Windows.h"

namespace golden {

namespace {

// ---- Windows: inputs and outputs are the texts of fields named as the controls.

// Main window fields, then the dialog's: the order outputs are listed in.
const std::vector<std::string>& FieldOrder() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> names;
    for (int i = 1; i <= 18; ++i) names.push_back("Edit" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) names.push_back("LabeledEdit" + std::to_string(i));
    return names;
  }();
  return order;
}

struct WindowHandler {
  std::string button;
  std::vector<std::string> writes;  // the fields a successful run writes
};

const WindowHandler& HandlerNamed(const std::string& handler) {
  // The order within each list matters: RunWindowCommandAlone pairs its results with these names
  // by position. It is also the order of FieldOrder, so both ways of running a case list their
  // outputs alike.
  static const std::map<std::string, WindowHandler> handlers{
      {"Button1Click", {"Button1", {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14"}}},
      {"Button2Click", {"Button2", {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}}},
      {"Button3Click", {"Button3", {"Edit15", "Edit16"}}},
      {"Button4Click", {"Button4", {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13"}}},
      {"Button5Click", {"Button5", {"Edit18"}}},
  };
  const auto found = handlers.find(handler);
  if (found == handlers.end()) throw std::invalid_argument("unknown window handler " + handler);
  return found->second;
}

}  // namespace

// Defined here and not in the header, where Windows is only declared: destroying the unique_ptr
// needs the complete type.
GoldenRunner::GoldenRunner() = default;
GoldenRunner::~GoldenRunner() = default;

NamedTexts GoldenRunner::Run(const std::string& kind, const std::string& operation, const NamedTexts& inputs) {
  if (kind != "window") return RunCase(kind, operation, inputs);
  // RunCase clears the flags itself, so only the window path does it here.
  ClearFloatingPointFlags();
  return RunWindow(operation, inputs);
}

void GoldenRunner::MakeWindows() {
  // The initial texts are recorded once, before anything is typed. Recording them again later
  // would take the texts of an earlier case for the starting state.
  if (windows_) return;
  windows_ = std::make_unique<Windows>();
  for (const std::string& name : FieldOrder()) initialTexts_.emplace_back(name, windows_->Text(name));
}

NamedTexts GoldenRunner::RunWindowCommandAlone(const std::string& handler, const NamedTexts& typed) {
  const WindowHandler& command = HandlerNamed(handler);
  // Nothing is clicked here, but the starting texts of the fields come from the windows.
  MakeWindows();
  // Comes after MakeWindows, so that flags raised while the windows are built do not reach the
  // conversion.
  ClearFloatingPointFlags();
  std::map<std::string, std::string> fields(initialTexts_.begin(), initialTexts_.end());
  for (const auto& [name, text] : typed) {
    // Checked first because operator[] would quietly add an unknown field. If a name is given
    // twice, the later text wins.
    if (!fields.contains(name)) throw std::invalid_argument("unknown field " + name);
    fields[name] = text;
  }
  TextElementSource elements;
  // LabeledEdit1 to 5 and then 6 to 12, the same split that SetRowInput makes.
  for (int i = 0; i < 5; ++i) elements.pzToWgs[i] = fields["LabeledEdit" + std::to_string(i + 1)];
  for (int i = 0; i < 7; ++i) elements.sk42ToPz[i] = fields["LabeledEdit" + std::to_string(i + 6)];
  const auto dms = [&](int first) {
    return sheet::DmsTexts{fields["Edit" + std::to_string(first)], fields["Edit" + std::to_string(first + 1)],
                           fields["Edit" + std::to_string(first + 2)]};
  };
  // Seven fields in a row: point(8) takes the latitude from Edit8 to Edit10, the longitude from
  // Edit11 to Edit13 and the height from Edit14.
  const auto point = [&](int first) {
    return sheet::GeodeticPointTexts{dms(first), dms(first + 3), fields["Edit" + std::to_string(first + 6)]};
  };
  const auto flat = [](std::initializer_list<sheet::DmsTexts> angles) {
    std::vector<std::string> texts;
    for (const sheet::DmsTexts& a : angles) texts.insert(texts.end(), {a.degrees, a.minutes, a.seconds});
    return texts;
  };

  std::vector<std::string> written;
  try {
    if (handler == "Button1Click" || handler == "Button2Click") {
      const sheet::GeodeticPointTexts result =
          handler == "Button1Click" ? sheet::ConvertWgsPointToSk42(point(1), elements)
                                    : sheet::ConvertSk42PointToWgs(point(8), elements);
      written = flat({result.latitude, result.longitude});
      written.push_back(result.heightMetres);
    } else if (handler == "Button3Click") {
      const sheet::PlanePointTexts plane = sheet::ConvertSk42PointToPlane({dms(8), dms(11)}, fields["Edit17"]);
      written = {plane.northingMetres, plane.eastingMetres};
    } else if (handler == "Button4Click") {
      const sheet::LatLonTexts sk42 =
          sheet::ConvertPlanePointToSk42({fields["Edit15"], fields["Edit16"]}, fields["Edit17"]);
      written = flat({sk42.latitude, sk42.longitude});
    } else {
      written = {sheet::HeightChangePz90ToSk42(point(1))};
    }
  } catch (const std::exception& e) {
    // The message passes through ErrorBoxText because the window path lists the text of the error
    // box, and the two have to match.
    return {{"error", platform::ErrorBoxText(QString::fromStdString(e.what())).toStdString()}};
  }
  NamedTexts outputs;
  for (std::size_t i = 0; i < written.size(); ++i) outputs.emplace_back(command.writes[i], written[i]);
  return outputs;
}

NamedTexts GoldenRunner::RunWindow(const std::string& handler, const NamedTexts& typed) {
  const WindowHandler& command = HandlerNamed(handler);
  MakeWindows();
  Windows& w = *windows_;
  // Every field is reset, because the windows are shared and still hold what the previous case
  // typed and wrote.
  for (const auto& [name, text] : initialTexts_) w.Type(name, text);
  for (const auto& [name, text] : typed) {
    if (std::find(FieldOrder().begin(), FieldOrder().end(), name) == FieldOrder().end())
      throw std::invalid_argument("unknown field " + name);
    w.Type(name, text);
  }
  std::map<std::string, std::string> before;
  // Taken after typing, so that the inputs themselves do not count as changes. The error list is
  // emptied here too, so that it holds only what the click brings.
  for (const std::string& name : FieldOrder()) before[name] = w.Text(name);
  w.errors.texts.clear();

  w.Click(command.button);

  // Every field the command writes when it succeeds, and any other field whose text changed.
  const bool failed = !w.errors.texts.empty();
  NamedTexts outputs;
  for (const std::string& name : FieldOrder()) {
    const std::string text = w.Text(name);
    // A field the command writes is listed even if its text stayed the same, since an unchanged
    // result is still a result. After an error only fields whose text really changed are listed.
    const bool written = !failed && std::find(command.writes.begin(), command.writes.end(), name) !=
                                        command.writes.end();
    if (written || text != before[name]) outputs.emplace_back(name, text);
  }
  for (const std::string& error : w.errors.texts) outputs.emplace_back("error", error);
  return outputs;
}

}  // namespace golden
