#include "sheet/Spreadsheet.h"

namespace sheet {

AutomationError MethodNotSupported(std::string_view member) {
  return AutomationError("Method '" + std::string(member) + "' not supported by automation object");
}

AutomationError NoAutomationObject() {
  return AutomationError("Variant does not reference an automation object");
}

AutomationError CannotCreate(std::string_view reason) {
  return AutomationError(std::string(reason) + ", ProgID: \"Excel.Application\"");
}

}  // namespace sheet
