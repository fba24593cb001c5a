#pragma once
// What a screen says when a print, a saved PDF, a shared document or a slip did not go through.
// A file that could not be written (a PDF saved where the user chose, a page "printed" to a file
// from the print dialog, the copy a share hands over) is said as every other file of the program
// is, with its cause: "The file could not be written: the disk is full. Nothing was saved.";
// another cause the store or the system told is said in its words too; anything else is the
// door's own "Printing failed". Nothing is said once the view that asked is gone. The failure
// goes to the log whichever it is.
//
//   continueOn(this, saveDocumentPdf(context, this, document, false))
//       .onFailed([this] { printFailureToast(this, std::current_exception(), "saving a PDF"); });

#include <QString>

#include <exception>
#include <optional>

#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class Toast;

// The sentence for `error`, or none when the view that asked was closed meanwhile
// (ViewClosedException). `printing` is the door's own words for a print that failed otherwise.
std::optional<QString> printFailureMessage(const L& l, std::exception_ptr error, const char* where, const Text& printing);
std::optional<QString> printFailureMessage(const L& l, std::exception_ptr error, const char* where);

// printFailureMessage as an error notice on `context`'s window; nothing when context is null or
// the view was closed, though the failure is still logged.
Toast* printFailureToast(QWidget* context, std::exception_ptr error, const char* where, const Text& printing);
Toast* printFailureToast(QWidget* context, std::exception_ptr error, const char* where);

}  // namespace vantrel
