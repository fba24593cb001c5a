#pragma once
// The cases of returns the owner decides on (a credit note that names no sale, a return of a
// cancelled sale, goods back twice…) as one list model: each case is a row of data to paint, never
// a widget, so fifty thousand credit notes to link stay one view. Beside each case the goods of its
// credit notes (number, date, party, total, lines), read in batches off the screen's thread and
// added as they come. A search keeps the rows whose credit notes, sales, parties or goods hold the
// typed text, and is asked again as goods come: a row whose goods name the text joins it then.
//
// Rows are keyed by the case (returnCaseKey): a new list that lacks some of the rows (linked
// elsewhere, tied) or holds more (a whole check's) takes those out or puts them in in place, so the
// view keeps its place. A case the owner settled here (linked, marked handled) keeps its row where
// it stands, saying what was done, for as long as the list is open: the rows around it never move
// because of it, and a second press where its button was finds no button.
//
// The cases are the shared list the notices hold (ReturnCases): a new list is compared with the
// rows shown from both ends, so a list that lost or gained a few cases costs the screen's thread
// no copy, no key of every case and no reading of every case.

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

#include "app/assist/cases_with_kept.h"
#include "core/services/credit_note_goods.h"
#include "core/services/return_cases.h"

namespace vantrel {

// What the owner did with a case from its row: linked its credit note to a sale, or marked it handled.
struct ReturnCaseSettlement {
    enum class How { Linked, Handled };
    How how = How::Linked;
    QString creditNote;  // Linked: the credit note's number and the sale's
    QString sale;
};

class ReturnCaseModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Display and accessible text: the case's sentence in the language shown.
    explicit ReturnCaseModel(QObject* parent = nullptr);
    ~ReturnCaseModel() override;

    // The cases as the store has them now, in the order to show (and the cases settled here).
    void setCases(ReturnCases cases);
    // What the credit notes (and sales) named by the cases hold; added to what is known. `asked`: the
    // credit notes the read was for; those it found nothing for are not asked again.
    void addGoods(std::vector<CreditNoteGoods> goods, const QStringList& asked = {});
    const CreditNoteGoods* goodsOf(const QString& documentId) const;
    // How many credit notes of `c` have no goods known yet.
    int goodsToComeOf(const ReturnCase& c) const;
    // The credit notes of the first `most` of `cases` whose goods are not known yet.
    QStringList creditNotesWithoutGoods(const ReturnCases& cases, qsizetype most) const;
    // Those of the rows `first` to `last` (shown), and those of the cases from `*from` on (in the
    // list's order, whatever the search) up to `most` of them, `*from` moved past the cases looked
    // at; `skip`: credit notes left out (their goods on their way).
    QStringList creditNotesWithoutGoodsOfRows(int first, int last, const QSet<QString>& skip) const;
    QStringList creditNotesWithoutGoodsFrom(int* from, int most, const QSet<QString>& skip) const;

    // Keeps the rows that hold `text` (any case, any part), all of them when it is blank.
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }

    // The rows shown; every case (settled ones too) whatever the filter.
    int rowCount(const QModelIndex& parent = {}) const override;
    int caseCount() const { return static_cast<int>(cases_.size()); }
    // The same, without the cases settled here: what is left to decide.
    int openRowCount() const;
    int openCaseCount() const { return caseCount() - static_cast<int>(settled_.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const ReturnCase& caseAt(int row) const;
    QString keyAt(int row) const;
    // -1 when not shown; `hint`: the row it was at (looked at first, then the rows around it: the
    // rows seldom move, and keying fifty thousand cases holds the screen).
    int rowOf(const QString& key, int hint = -1) const;

    // A choice on its way to the store: the row says so and takes no other until it is answered.
    // `hint`: the row the case was at (see rowOf).
    void setBusy(const QString& key, bool busy, int hint = -1);
    bool isBusy(int row) const;
    // Why the last choice on the row was refused, in the user's words; empty once another is made.
    void setProblem(const QString& key, const QString& problem, int hint = -1);
    QString problemAt(int row) const;
    // The case was settled here: its row stays where it is, says so and offers nothing more.
    void settle(const QString& key, const ReturnCaseSettlement& settlement, int hint = -1);
    const ReturnCaseSettlement* settlementAt(int row) const;
    bool isSettled(int row) const { return settlementAt(row) != nullptr; }
    // Whether any row is busy, refused or settled (else no row's key is needed to paint it).
    bool hasRowStates() const { return !busy_.isEmpty() || !problems_.isEmpty() || !settled_.isEmpty(); }

signals:
    // Rows may have changed height (a choice on its way, a refusal shown, the case settled or its
    // sales changed): the view lays them out again. `keys`: the cases concerned, `rows` their rows
    // (same order); both empty: every row.
    void rowsResized(const QStringList& keys, const QList<int>& rows);
    // The goods of these credit notes came: the texts of the rows that show them change, their
    // heights do not (a row keeps the room of its goods from the start). No row is looked for: of
    // fifty thousand rows, those in view are the ones to paint again.
    void goodsCame(const QSet<QString>& creditNoteIds);
    // A new list was given and the rows kept stayed where they were: what any of them says may have
    // changed (a return took the room of one of its sales), found out as each is shown again.
    void casesRenewed();

private:
    struct Settled {
        ReturnCaseSettlement settlement;
        bool unlisted = false;  // the store's list lacked it since: listed again, it is a case again
    };
    // The lower-case text a case is searched by, and how many of its credit notes had no goods yet
    // when it was made: made again once more of them came.
    struct Haystack {
        QString text;
        int withoutGoods = 0;
    };
    void refilter();
    bool matches(const ReturnCase& c, Haystack& haystack) const;
    // The indices of `cases` that the search keeps, `haystacks` (by the same index) made as needed.
    std::vector<int> shownOf(const CasesWithKept& cases, std::vector<Haystack>& haystacks) const;
    // The rows shown become `shown` (indices into cases_, in order): rows taken out and put in
    // where they stand.
    void showRows(std::vector<int> shown);
    void takeOutRows(const std::vector<int>& rows);
    void putInRows(const std::vector<int>& rows, const std::vector<int>& from);
    // `cases` (keyed `keys`) with the cases settled here, or with a choice on its way, that it no
    // longer lists kept among them where they stood (`keys` too); the marks of cases listed again
    // after they went forgotten.
    CasesWithKept keepSettled(ReturnCases cases, std::vector<QString>& keys);
    // The index among the cases of the case keyed `key`, -1 when none: where it was last marked
    // (noteIndexOf) looked at first.
    qsizetype caseIndexOf(const QString& key) const;
    void noteIndexOf(const QString& key, int row);

    // The key of case `index`, made when first asked (a list of thousands is shown before every key
    // is needed).
    const QString& keyOfCase(size_t index) const;

    // The cases and, by the same index, their keys (empty until made) and the lower-case text
    // searched (made when first searched).
    CasesWithKept cases_;
    mutable std::vector<QString> keys_;
    std::vector<Haystack> haystacks_;
    std::vector<int> shown_;  // indices into cases_, rising
    mutable QHash<QString, int> rowOfKey_;
    mutable bool rowOfKeyStale_ = true;
    QHash<QString, CreditNoteGoods> goods_;
    QSet<QString> withoutGoods_;  // read, and nothing found (not the store's: a list made by hand)
    QString filter_;
    QString lowerFilter_;
    QHash<QString, Settled> settled_;
    QSet<QString> keptBack_;  // cases the store's last list lacked, kept in their places
    QHash<QString, qsizetype> indexHints_;  // where the cases marked here (settled, busy, refused) were
    QSet<QString> busy_;
    QHash<QString, QString> problems_;
};

}  // namespace vantrel
