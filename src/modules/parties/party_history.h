#pragma once
// A customer's buying history in the details sheet: the items bought most and the latest sales,
// each of which opens its document's view.
// It is read once per customer while the store stays open (later sales do not refresh it); a read
// that failed is forgotten, so the next opening tries again.

#include <QFuture>
#include <QWidget>

#include <vector>

#include "core/db/tables/documents.h"
#include "core/db/tables/parties.h"
#include "core/services/statement_service.h"

class QLabel;

namespace vantrel {

class AppScope;
class Pill;
class Section;

struct PartyHistoryData {
    std::vector<db::Document> documents;  // newest first, at most 20
    std::vector<ProductCount> favourites;  // at most 5, most bought first
};

// The history of `partyId`, read at the first call for it in `scope`'s store and kept.
QFuture<PartyHistoryData> partyHistory(AppScope* scope, const QString& partyId);

class PartyHistory : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownDocuments = 5;

    PartyHistory(AppScope* scope, const db::Party& party, QWidget* parent = nullptr);

    // Whether the read has arrived (the block stays hidden until then, and when both lists are empty).
    bool isLoaded() const { return loaded_; }
    // The favourite chips ("Milk × 3") and the document rows ("14/03/2025 · TK-2025-0042") shown.
    QStringList chipTexts() const;
    QStringList documentTexts() const;
    // The row of the i-th document shown; a click on it opens the document's view.
    QWidget* documentRow(int i) const;

signals:
    void loaded();

private:
    void show(const PartyHistoryData& data);

    AppScope* scope_;
    Section* section_ = nullptr;
    std::vector<Pill*> chips_;
    std::vector<QLabel*> rows_;
    bool loaded_ = false;
};

}  // namespace vantrel
