#include "app/printing/print_failure.h"

#include <QDebug>

#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/toast.h"
#include "core/print/printer_dispatch.h"
#include "core/storage/storage_fault.h"
#include "l10n/print_texts.h"

namespace vantrel {

std::optional<QString> printFailureMessage(const L& l, std::exception_ptr error, const char* where, const Text& printing) {
    const char* place = where ? where : "printing";
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ViewClosedException&) {
        return std::nullopt;  // the view that asked is gone: nobody to tell
    } catch (const FileFaultException&) {
        return failureMessage(l, error, place);  // with its cause when one is known
    } catch (...) {
    }
    // A file not written, or the store unable to give the document: the cause, as every door says it.
    if (storageFaultOf(error) != StorageFault::Unknown) return failureMessage(l, error, place);
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning().noquote() << place << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << place << "failed with an unknown error";
    }
    return l(printing);
}

std::optional<QString> printFailureMessage(const L& l, std::exception_ptr error, const char* where) {
    return printFailureMessage(l, std::move(error), where, texts::printFailed);
}

Toast* printFailureToast(QWidget* context, std::exception_ptr error, const char* where, const Text& printing) {
    const std::optional<QString> message = printFailureMessage(currentL(), std::move(error), where, printing);
    return context && message ? toast(context, *message, true) : nullptr;
}

Toast* printFailureToast(QWidget* context, std::exception_ptr error, const char* where) {
    return printFailureToast(context, std::move(error), where, texts::printFailed);
}

}  // namespace vantrel
