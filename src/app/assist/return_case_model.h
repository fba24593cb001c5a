#pragma once
// The cases of returns the owner decides on (a credit note that names no sale, a return of a
// cancelled sale, goods back twice…) as one list model: each case is a row of data to paint, never
// a widget, so fifty thousand credit notes to link stay one view. Beside each case the goods of its
// credit notes (number, date, party, total, lines), read in batches off the screen's thread and
// added as they come. A search keeps the rows whose credit notes, sales, parties or goods hold the
// typed text, and is asked again as goods come: a row whose goods name the text joins it then.
//
// Rows are keyed by the case (returnCaseKey): a new list that lacks some of the rows (linked,
// handled) or holds more (a whole check's) takes those out or puts them in in place, so the view
// keeps its place; a case the owner settled here goes at once (drop), before the store's next list
// confirms it.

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
    void addGoods(std::vector<CreditNoteGoods> goods);
    const CreditNoteGoods* goodsOf(const QString& documentId) const;
    // The credit notes of `cases` whose goods are not known yet.
    QStringList creditNotesWithoutGoods(const std::vector<ReturnCase>& cases) const;
    // Those of the rows `first` to `last` (shown), and those of the cases from `*from` on (in the
    // list's order, whatever the search) up to `most` of them, `*from` moved past the cases looked
    // at; `skip`: credit notes left out (their goods on their way).
    QStringList creditNotesWithoutGoodsOfRows(int first, int last, const QSet<QString>& skip) const;
    QStringList creditNotesWithoutGoodsFrom(int* from, int most, const QSet<QString>& skip) const;

    // Keeps the rows that hold `text` (any case, any part), all of them when it is blank.
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }

    // The rows shown; every case (but those dropped) whatever the filter.
    int rowCount(const QModelIndex& parent = {}) const override;
    int caseCount() const { return static_cast<int>(cases_.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const ReturnCase& caseAt(int row) const;
    QString keyAt(int row) const;
    // -1 when not shown; `hint`: the row it was at (looked at first, the rows seldom move).
    int rowOf(const QString& key, int hint = -1) const;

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
    // `keys`: the cases concerned, `rows` their rows (same order); both empty: every row.
    void rowsResized(const QStringList& keys, const QList<int>& rows);

private:
    void refilter();
    bool matches(const ReturnCase& c, QString& haystack) const;
    // The indices of `cases` that the search keeps, `haystacks` (by the same index) made as needed.
    std::vector<int> shownOf(const std::vector<ReturnCase>& cases, std::vector<QString>& haystacks) const;
    // The rows shown become `shown` (indices into cases_, in order): rows taken out and put in
    // where they stand when the rows kept keep their order, the whole list given again otherwise.
    void showRows(std::vector<int> shown);
    void takeOutRows(const std::vector<int>& rows);
    void putInRows(const std::vector<int>& rows, const std::vector<int>& from);

    // The key of case `index`, made when first asked (a list of thousands is shown before every key
    // is needed).
    const QString& keyOfCase(size_t index) const;

    // The cases and, by the same index, their keys (empty until made) and the lower-case text
    // searched (made when first searched).
    std::vector<ReturnCase> cases_;
    mutable std::vector<QString> keys_;
    std::vector<QString> haystacks_;
    std::vector<int> shown_;  // indices into cases_
    // The cases naming each credit note, by its id (made when goods first come for the list).
    QMultiHash<QString, int> casesOfNote_;
    bool casesOfNoteStale_ = true;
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
