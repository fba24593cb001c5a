#pragma once
// Opening the view of a document known only by its id (a result of the global search): the row is
// read through the document service and the party's name looked up among the live customers and
// suppliers (none without a party or for one in neither list: the view then names the walk-in
// customer).

#include <QFuture>
#include <QString>

#include <optional>

#include "core/db/tables/documents.h"

class QWidget;

namespace vantrel {

class AppScope;

// The party's name among the live customers, then suppliers.
std::optional<QString> partyNameOf(AppScope* scope, const db::Document& document);

// Reads the document and opens its view over `context`; nothing when `context` is gone by then. A
// failed read shows its notice on `context`.
void openDocumentById(QWidget* context, AppScope* scope, const QString& documentId);

// Gives the shared state the openers that other screens reach documents through: a document's
// view by id (the global search) and the document editor (a repair job's invoice).
void registerDocumentOpeners(AppScope* scope);

}  // namespace vantrel
