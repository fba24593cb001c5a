#pragma once
// Every sale a credit note could belong to, when the row of the list has no room for a button per
// sale: each with its date, party, total and goods, a search over them, and "Link to …" for the one
// chosen (or a double click on it). The answer is the index of the chosen sale among the case's
// candidates; none when the dialog is closed otherwise.

#include <QFuture>

#include <optional>

#include "core/services/return_cases.h"

class QWidget;

namespace vantrel {

class AppScope;

QFuture<std::optional<int>> chooseCreditNoteSale(QWidget* context, AppScope* scope, const ReturnCase& c);

}  // namespace vantrel
