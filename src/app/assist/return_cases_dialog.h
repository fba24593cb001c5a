#pragma once
// The list a notice of returns opens: the cases of its group (the credit notes left to link to their
// sale, or the other cases of returns) as the notices have them, following the store while open,
// with a search and, under the list, a row of actions on many cases at once beside "Close".

#include <QDialog>

#include "app/assist/notices_model.h"

class QHBoxLayout;

namespace vantrel {

class AppScope;
class ReturnCasePanel;

class ReturnCasesDialog : public QDialog {
    Q_OBJECT
public:
    ReturnCasesDialog(AppScope* scope, ReturnCaseGroup group, QWidget* parent = nullptr);

    ReturnCasePanel* panel() const { return panel_; }
    // Actions on many cases at once, at the start of the row of "Close".
    QHBoxLayout* footerActions() const { return actions_; }

private:
    void addTieEachToOwnCustomersSale(AppScope* scope);

    ReturnCasePanel* panel_;
    QHBoxLayout* actions_;
};

// Opens the list of `group` over `context`'s window, as large as its screen's free area allows.
ReturnCasesDialog* showReturnCases(AppScope* scope, ReturnCaseGroup group, QWidget* context);

}  // namespace vantrel
