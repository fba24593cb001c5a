#pragma once
// The one way a screen reports a failure it did not word itself. A refusal of a service shows the
// sentence of its code; a file or the store that could not be written shows its cause in the
// user's words ("The file could not be written: the disk is full. Nothing was saved.", "Something
// went wrong: the disk is full. Nothing was saved."); anything else goes to the log and shows
// "Something went wrong. Nothing was saved." Either way as an error notice, and the screen stays
// as it was.
//
//   continueOn(this, service.save(…)).then([this](QFuture<Document> f) {
//       try { show(f.result()); } catch (...) { failureToast(this, std::current_exception()); }
//   });

#include "l10n/l10n.h"

#include <exception>

class QWidget;

namespace vantrel {

class Toast;
enum class Refusal;

// The sentence shown for a refusal code.
QString refusalMessage(const L& l, Refusal code);

// The sentence for a write refused because column `column` of table `table` would hold a value
// beyond the stored bound: the field by its name, and the bound.
QString storedBoundMessage(const L& l, const QString& table, const QString& column);

// The sentence for `error`: a refusal's own, a storage failure's with its cause, else the general
// one (logging `error` with `where`).
QString failureMessage(const L& l, std::exception_ptr error, const char* where = nullptr);

// failureMessage as an error notice on `context`'s window; nothing when context is null (the view
// is gone), though the failure is still logged.
Toast* failureToast(QWidget* context, std::exception_ptr error, const char* where = nullptr);

}  // namespace vantrel
