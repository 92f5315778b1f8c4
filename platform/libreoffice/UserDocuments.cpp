#include "platform/libreoffice/UserDocuments.h"

#include <algorithm>

namespace platform::libreoffice {

namespace uno = css::uno;

void UserDocuments::SetOwnWorkbook(const uno::Reference<uno::XInterface>& workbook) {
  std::lock_guard lock(mutex_);
  own_ = workbook;
  ownModified_ = false;
}

bool UserDocuments::Any() const {
  std::lock_guard lock(mutex_);
  return std::any_of(open_.begin(), open_.end(), [&](const uno::Reference<uno::XInterface>& document) {
    return document.get() != own_.get() || ownModified_;
  });
}

void UserDocuments::Forget() {
  std::lock_guard lock(mutex_);
  own_.clear();
  open_.clear();
}

// Every event but its end tells that a document is open.
void UserDocuments::documentEventOccured(const css::document::DocumentEvent& event) {
  const uno::Reference<uno::XInterface>& document = event.Source;
  if (!document.is()) return;
  std::lock_guard lock(mutex_);
  const auto known = std::find_if(open_.begin(), open_.end(), [&](const uno::Reference<uno::XInterface>& d) {
    return d.get() == document.get();
  });
  if (event.EventName == "OnUnload") {
    if (known != open_.end()) open_.erase(known);
    return;
  }
  if (known == open_.end()) open_.push_back(document);
  if (event.EventName == "OnModifyChanged" && document.get() == own_.get()) ownModified_ = true;
}

}  // namespace platform::libreoffice
