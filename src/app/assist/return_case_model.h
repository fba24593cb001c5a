#pragma once
// The cases of returns the owner decides on (a credit note that names no sale, a return of a
// cancelled sale, goods back twice…) as one list model: each case is a row of data to paint, never
// a widget, so five thousand credit notes to link stay one view. Beside each case the goods of its
// credit notes (number, date, party, total, lines), read once for all of them. A search keeps the
// rows whose credit notes, sales, parties or goods hold the typed text.
//
// Rows are keyed by the case (returnCaseKey): a new list that only lacks some of the rows
// (linked, handled) takes those rows out in place, so the view keeps its place; a case the owner
// settled here goes at once (drop), before the store's next list confirms it.

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

#include "core/services/credit_note_goods.h"
#include "core/services/return_cases.h"

namespace vantrel {

class ReturnCaseModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Display and accessible text: the case's sentence in the language shown.
    explicit ReturnCaseModel(QObject* parent = nullptr);

    // The cases as the store has them now, in the order to show.
    void setCases(std::vector<ReturnCase> cases);
    // What the credit notes (and sales) named by the cases hold; added to what is known.
    void addGoods(const std::vector<CreditNoteGoods>& goods);
    const CreditNoteGoods* goodsOf(const QString& documentId) const;
    // The credit notes of `cases` whose goods are not known yet.
    QStringList creditNotesWithoutGoods(const std::vector<ReturnCase>& cases) const;

    // Keeps the rows that hold `text` (any case, any part), all of them when it is blank.
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }

    // The rows shown; every case (but those dropped) whatever the filter.
    int rowCount(const QModelIndex& parent = {}) const override;
    int caseCount() const { return static_cast<int>(all_.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const ReturnCase& caseAt(int row) const;
    QString keyAt(int row) const;
    int rowOf(const QString& key) const;  // -1 when not shown

    // A choice on its way to the store: the row says so and takes no other until it is answered.
    void setBusy(const QString& key, bool busy);
    bool isBusy(int row) const;
    // Why the last choice on the row was refused, in the user's words; empty once another is made.
    void setProblem(const QString& key, const QString& problem);
    QString problemAt(int row) const;
    // The case was settled here: its row goes now and stays out until the store lists it no more.
    void drop(const QString& key);

signals:
    // Rows may have changed height (goods arrived, a problem shown): the view lays them out again.
    // `keys`: the cases concerned; empty: every row.
    void rowsResized(const QStringList& keys);

private:
    struct Entry {
        ReturnCase c;
        QString key;
        mutable QString haystack;  // lower-case text searched; made when first searched
    };
    void refilter();
    bool matches(const Entry& e) const;
    std::vector<int> shownOf(const std::vector<Entry>& all) const;

    std::vector<Entry> all_;
    std::vector<int> shown_;  // indices into all_
    mutable QHash<QString, int> rowOfKey_;
    mutable bool rowOfKeyStale_ = true;
    QHash<QString, CreditNoteGoods> goods_;
    QString filter_;
    QString lowerFilter_;
    QSet<QString> dropped_;
    QSet<QString> busy_;
    QHash<QString, QString> problems_;
};

}  // namespace vantrel
