/*
 * Turns a caught exception into one sentence for the user and one log line. `failureToast` gets
 * the sentence from `failureMessage`, which rethrows the exception to sort it by type, and shows
 * it when there is a widget to show it on. Refusals that carry names or figures are worded with
 * them; the others go through `refusalMessage`, which knows only the code. A reporter registered
 * here sends failures left over from future chains down the same path.
 */
#include "app/widgets/failure_toast.h"

#include "app/theme/ui_language.h"
#include "app/widgets/letter_wait_notice.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/db_errors.h"
#include "core/db/stored_amounts.h"
#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/print/doc_kind.h"
#include "core/services/own_business.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/storage/storage_fault.h"
#include "l10n/failure_texts.h"
#include "l10n/shop_join_texts.h"
#include "l10n/storage_fault_texts.h"
#include "l10n/stored_value_texts.h"

#include <QApplication>
#include <QDebug>
#include <QWidget>

namespace vantrel {

namespace {

// The widget a failure after a future shows on: the context itself or its nearest widget parent,
// else the active window (a chain hung on the scope outlives the screen that began it).
QWidget* widgetFor(QObject* context) {
    // The walk starts at the context itself and climbs its QObject parents, so a plain object
    // owned by a screen resolves to that screen.
    for (QObject* o = context; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) return w;
    // A null context stays null, so the failure is logged without a notice on some unrelated
    // window. The active window can be null as well, with the same result.
    return context ? QApplication::activeWindow() : nullptr;
}

// A failure that no step after a future handled is shown like any other failure, never lost.
const bool reportsUnhandledFailures = [] {
    // The constant exists for its initialiser: evaluating it installs the reporter while the
    // program's statics are set up, with no call needed from elsewhere.
    setUnhandledFailureReporter([](QObject* context, std::exception_ptr error) {
        failureToast(widgetFor(context), std::move(error), "a step after a future");
    });
    return true;
}();

}  // namespace

QString refusalMessage(const L& l, Refusal code) {
    // There is no default case, so a compiler that checks enum switches can point out a code added
    // without its sentence. A value that matches no case falls through to the general sentence
    // below.
    switch (code) {
    case Refusal::EmptyCart: return l(texts::refusedEmptyCart);
    case Refusal::CreditNeedsCustomer: return l(texts::refusedCreditNeedsCustomer);
    case Refusal::DiscountTooLarge: return l(texts::refusedDiscountTooLarge);
    case Refusal::PaymentsDontAddUp: return l(texts::refusedPaymentsDontAddUp);
    case Refusal::VoucherCodeMissing: return l(texts::refusedVoucherCodeMissing);
    case Refusal::AmountNotPositive: return l(texts::refusedAmountNotPositive);
    case Refusal::NegativeRate: return l(texts::refusedNegativeRate);
    case Refusal::RateAboveHundred: return texts::refusedRateAbove(l, 100);
    case Refusal::NegativePrice: return l(texts::refusedNegativePrice);
    case Refusal::NegativeCost: return l(texts::refusedNegativeCost);
    case Refusal::TooManyVariants: return l(texts::refusedTooManyVariants);
    case Refusal::UnknownJobStatus: return l(texts::refusedUnknownJobStatus);
    case Refusal::JobDeviceMissing: return l(texts::refusedJobDeviceMissing);
    case Refusal::NoLines: return l(texts::refusedNoLines);
    case Refusal::NeedsParty: return l(texts::refusedNeedsParty);
    case Refusal::UnknownDocumentKind: return l(texts::refusedUnknownDocumentKind);
    case Refusal::PaidOnNegativeTotal: return l(texts::refusedPaidOnNegativeTotal);
    case Refusal::AmountTooLarge: return l(texts::refusedAmountTooLarge);
    case Refusal::CannotBeInvoiced: return l(texts::refusedCannotBeInvoiced);
    case Refusal::QuoteNeedsCustomer: return l(texts::refusedQuoteNeedsCustomer);
    case Refusal::NothingReceived: return l(texts::refusedNothingReceived);
    case Refusal::PaidByVoucher: return l(texts::refusedPaidByVoucher);
    case Refusal::StoreCreditSpent: return l(texts::refusedStoreCreditSpent);
    case Refusal::SaleNotFinal: return l(texts::refusedSaleNotFinal);
    case Refusal::MoreThanLeftToReturn: return l(texts::refusedMoreThanLeftToReturn);
    case Refusal::WholeUnitsOnly: return l(texts::refusedWholeUnitsOnly);
    // The code alone carries no names, so the text gets an empty one. `failureMessage` handles
    // this code before it comes here, and fills the names in.
    case Refusal::SaleHasReturns: return texts::refusedSaleHasReturns(l, QString());
    case Refusal::SheetMalformed: return l(texts::refusedSheetMalformed);
    case Refusal::SheetTooLarge: return l(texts::refusedSheetTooLarge);
    case Refusal::QuantityNotPositive: return l(texts::refusedQuantityNotPositive);
    case Refusal::PercentageOutOfRange: return l(texts::refusedPercentageOutOfRange);
    case Refusal::SameAccount: return l(texts::refusedSameAccount);
    case Refusal::CountOutOfRange: return l(texts::refusedCountOutOfRange);
    case Refusal::InvalidStoreId: return l(texts::refusedInvalidStoreId);
    // From here on the sentences state a limit. Names and figures are passed empty, and the limit
    // comes from the same constants that `failureMessage` uses, so both forms of a sentence quote
    // the same bound.
    case Refusal::LineQuantityTooLarge:
        return texts::refusedLineQuantityTooLarge(l, QString(), isolate(formatQty(kMaxLineQuantity)));
    case Refusal::UnitPriceTooLarge: return texts::refusedUnitPriceTooLarge(l, QString(), moneyInText(kMaxUnitPrice));
    case Refusal::PriceTooLarge: return texts::refusedPriceTooLarge(l, QString(), QString(), moneyInText(kMaxUnitPrice));
    case Refusal::LineAmountTooLarge:
        return texts::refusedLineAmountTooLarge(l, QString(), QString(), moneyInText(kMaxBusinessAmount));
    case Refusal::TotalTooLarge: return texts::refusedTotalTooLarge(l, QString(), QString(), moneyInText(kMaxBusinessAmount));
    case Refusal::CostTooLarge: return texts::refusedCostTooLarge(l, QString(), QString(), moneyInText(kMaxUnitPrice));
    case Refusal::PaymentTooLarge: return texts::refusedPaymentTooLarge(l, QString(), moneyInText(kMaxBusinessAmount));
    }
    return l(texts::somethingWentWrong);
}

QString storedBoundMessage(const L& l, const QString& table, const QString& column) {
    // One raw bound serves both kinds of column, but they scale differently: amounts are in
    // hundredths and quantities in thousandths. A raw 100 000 is 1 000 as an amount and 100 as a
    // quantity, so the wrong formatter would misstate the limit tenfold.
    const bool quantity = db::measureOf(table, column) == db::Measure::Quantity;
    const QString limit = quantity ? isolate(formatQty(kMaxStoredMagnitude)) : moneyInText(kMaxStoredMagnitude);
    return texts::storedValueTooLarge(l, texts::storedFieldName(l, table, column), limit);
}

QString failureMessage(const L& l, std::exception_ptr error, const char* where) {
    // Streaming a null `const char*` would not give a usable log line, so a missing place gets a
    // general word.
    const char* place = where ? where : "an action";
    try {
        // Rethrowing lets the handlers below choose by type; the first match wins, so the specific
        // ones must stay above `std::exception`. With a null `error` nothing is thrown or logged,
        // and the general sentence is returned.
        if (error) std::rethrow_exception(error);
    } catch (const RefusedException& refused) {
        // Refusals are logged as information and failures as warnings, which keeps a rule turning
        // down an entry apart from something breaking.
        qInfo().noquote() << place << "refused:" << refused.what();
        if (refused.code() == Refusal::SaleHasReturns)
            return texts::refusedSaleHasReturns(l, refused.names().join(QStringLiteral(", ")));
        // The sentences below use one name at most. `value(0)` gives an empty string when the
        // refusal carries none, where `first()` would need a non-empty list.
        const QString named = refused.names().value(0);
        if (refused.code() == Refusal::LineQuantityTooLarge)
            return texts::refusedLineQuantityTooLarge(l, named, isolate(formatQty(kMaxLineQuantity)));
        if (refused.code() == Refusal::UnitPriceTooLarge)
            return texts::refusedUnitPriceTooLarge(l, named, moneyInText(kMaxUnitPrice));
        // The figure is optional and is dereferenced only after this test. Without it the code
        // falls through to `refusalMessage`, which words the same refusal with the limit alone.
        if (refused.code() == Refusal::PriceTooLarge && refused.figure())
            return texts::refusedPriceTooLarge(l, named, moneyInText(*refused.figure()), moneyInText(kMaxUnitPrice));
        if (refused.code() == Refusal::LineAmountTooLarge && refused.figure())
            return texts::refusedLineAmountTooLarge(l, named, moneyInText(*refused.figure()),
                                                    moneyInText(kMaxBusinessAmount));
        // Here the name is a document kind, put into words by `kindLabel` rather than shown as it
        // is. It must therefore be present as well as the figure; otherwise the general form is
        // used.
        if (refused.code() == Refusal::TotalTooLarge && refused.figure() && !named.isEmpty())
            return texts::refusedTotalTooLarge(l, kindLabel(l, named), moneyInText(*refused.figure()),
                                               moneyInText(kMaxBusinessAmount));
        // This sentence has no place for a name, so only the figure and the limit are passed.
        if (refused.code() == Refusal::PaymentTooLarge && refused.figure())
            return texts::refusedPaymentTooLarge(l, moneyInText(*refused.figure()), moneyInText(kMaxBusinessAmount));
        if (refused.code() == Refusal::CostTooLarge && refused.figure())
            return texts::refusedCostTooLarge(l, named, moneyInText(*refused.figure()), moneyInText(kMaxUnitPrice));
        // Reached by the codes with no special wording, and by those above whose figure or kind is
        // missing.
        return refusalMessage(l, refused.code());
    } catch (const NotSignedInException& nobody) {
        qInfo().noquote() << place << "refused:" << nobody.what();
        return l(texts::refusedNotSignedIn);
    } catch (const db::LetterWaitException& waits) {
        qInfo().noquote() << place << "refused:" << waits.what();
        // The sentence depends on the reason the exception carries, not on its type alone.
        return letterWaitMessage(l, waits.why());
    } catch (const OwnBusinessException& own) {
        qInfo().noquote() << place << "refused:" << own.what();
        return l(texts::connectRefusedOwnBusiness);
    } catch (const db::StoredBoundException& beyond) {
        qInfo().noquote() << place << "refused:" << beyond.what();
        return storedBoundMessage(l, beyond.table(), beyond.column());
    } catch (const FileFaultException& e) {
        // Unlike the refusals above, this is logged as a warning. The fault goes into the sentence
        // as its cause, while the exception's own text stays in the log.
        qWarning().noquote() << place << "failed:" << e.what();
        return texts::fileNotWritten(l, e.fault());
    } catch (const std::exception& e) {
        // `error` still holds the exception, since `std::rethrow_exception` was given a copy of
        // the pointer, so it can be examined again for a storage cause. An unknown cause leaves
        // the handler and reaches the general sentence.
        qWarning().noquote() << place << "failed:" << e.what();
        // A store that could not write (a full disk): the cause in the user's words.
        if (const StorageFault fault = storageFaultOf(error); fault != StorageFault::Unknown)
            return texts::failedBecause(l, fault);
    } catch (...) {
        // Something thrown that is no `std::exception` has no `what()` to log. Catching it here
        // keeps it from escaping into the code that is reporting the failure.
        qWarning().noquote() << place << "failed with an unknown error";
    }
    return l(texts::somethingWentWrong);
}

Toast* failureToast(QWidget* context, std::exception_ptr error, const char* where) {
    // Built before `context` is tested, because building the message is what writes the log line.
    const QString message = failureMessage(currentL(), std::move(error), where);
    return context ? toast(context, message, true) : nullptr;
}

}  // namespace vantrel
