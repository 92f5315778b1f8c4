// What an office holds of the user's, as its documents' events tell while
// they happen: known still when the office can no longer be asked (stopped,
// hung). Any document but our own new workbook counts, and that one once it
// has been modified (typed into, or given a batch's results).
#pragma once

#include <mutex>
#include <vector>

#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <cppuhelper/implbase1.hxx>

namespace platform::libreoffice {

class UserDocuments : public cppu::WeakImplHelper1<css::document::XDocumentEventListener> {
 public:
  // The workbook the program made, as its XInterface.
  void SetOwnWorkbook(const css::uno::Reference<css::uno::XInterface>& workbook);
  // Whether a document of the user's was open when the office last told.
  bool Any() const;
  // Lets go of every proxy, while the bridge can still release them.
  void Forget();

  void SAL_CALL documentEventOccured(const css::document::DocumentEvent& event) override;
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

 private:
  mutable std::mutex mutex_;
  // Proxies of one object are one pointer in this process while one lives:
  // compared as pointers, never by a call into the office.
  css::uno::Reference<css::uno::XInterface> own_;
  bool ownModified_ = false;
  std::vector<css::uno::Reference<css::uno::XInterface>> open_;
};

}  // namespace platform::libreoffice
