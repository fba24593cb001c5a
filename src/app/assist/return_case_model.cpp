#include "app/assist/return_case_model.h"

#include <algorithm>

#include "app/theme/ui_language.h"

namespace vantrel {

ReturnCaseModel::ReturnCaseModel(QObject* parent) : QAbstractListModel(parent) {}

int ReturnCaseModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant ReturnCaseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return returnCaseSentence(caseAt(index.row()), currentL());
    default:
        return {};
    }
}

const ReturnCase& ReturnCaseModel::caseAt(int row) const { return cases_[static_cast<size_t>(shown_[static_cast<size_t>(row)])]; }

const QString& ReturnCaseModel::keyOfCase(size_t index) const {
    QString& key = keys_[index];
    if (key.isEmpty()) key = returnCaseKey(cases_[index]);
    return key;
}

QString ReturnCaseModel::keyAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return keyOfCase(static_cast<size_t>(shown_[static_cast<size_t>(row)]));
}

int ReturnCaseModel::rowOf(const QString& key, int hint) const {
    if (key.isEmpty()) return -1;
    if (hint >= 0 && hint < rowCount() && keyOfCase(static_cast<size_t>(shown_[static_cast<size_t>(hint)])) == key)
        return hint;
    if (rowOfKeyStale_) {
        rowOfKey_.clear();
        rowOfKey_.reserve(static_cast<qsizetype>(shown_.size()));
        for (size_t r = 0; r < shown_.size(); ++r) rowOfKey_.insert(keyOfCase(static_cast<size_t>(shown_[r])), int(r));
        rowOfKeyStale_ = false;
    }
    return rowOfKey_.value(key, -1);
}

bool ReturnCaseModel::matches(const ReturnCase& c, QString& haystack) const {
    if (lowerFilter_.isEmpty()) return true;
    if (haystack.isEmpty()) {
        // Every number the row can show: its credit notes and those before them, its sale, and
        // every sale it names, whether it can still hold the credit note or not; and, once read,
        // its credit notes' parties and goods.
        QStringList parts = c.creditNotes;
        parts << c.earlierCreditNotes << c.saleNumber << c.candidateSales << c.spentSales << c.cancelledSales
              << c.answeredSales;
        for (const QString& id : c.creditNoteIds) {
            const auto it = goods_.constFind(id);
            if (it == goods_.constEnd()) continue;
            if (it->partyName) parts << *it->partyName;
            for (const CreditNoteGoods::Line& line : it->lines) parts << line.name;
        }
        haystack = parts.join(QLatin1Char('\n')).toLower();
    }
    return haystack.contains(lowerFilter_);
}

std::vector<int> ReturnCaseModel::shownOf(const std::vector<ReturnCase>& cases, std::vector<QString>& haystacks) const {
    std::vector<int> out;
    out.reserve(cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        if (matches(cases[i], haystacks[i])) out.push_back(static_cast<int>(i));
    return out;
}

// From the last row up, one run of neighbours at a time.
void ReturnCaseModel::takeOutRows(const std::vector<int>& rows) {
    for (auto it = rows.rbegin(); it != rows.rend();) {
        const int last = *it;
        int first = last;
        while (++it != rows.rend() && *it == first - 1) first = *it;
        beginRemoveRows(QModelIndex(), first, last);
        shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
        rowOfKeyStale_ = true;
        endRemoveRows();
    }
}

// From the first row down, one run of neighbours at a time, each row `at` taking `from[at]`.
void ReturnCaseModel::putInRows(const std::vector<int>& rows, const std::vector<int>& from) {
    for (size_t at = 0; at < rows.size();) {
        const int first = rows[at];
        size_t end = at + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
        const int last = rows[end - 1];
        beginInsertRows(QModelIndex(), first, last);
        shown_.insert(shown_.begin() + first, from.begin() + first, from.begin() + last + 1);
        rowOfKeyStale_ = true;
        endInsertRows();
        at = end;
    }
}

void ReturnCaseModel::setCases(std::vector<ReturnCase> cases) {
    // A list given to a model that shows none needs no key to be given: they are made when asked.
    const bool given = shown_.empty() && dropped_.isEmpty() && problems_.isEmpty();
    std::vector<QString> keys(cases.size());
    if (!given)
        for (size_t i = 0; i < cases.size(); ++i) keys[i] = returnCaseKey(cases[i]);
    if (!dropped_.isEmpty() || !problems_.isEmpty()) {
        // What the store no longer lists is forgotten: a case listed again later is a case again.
        const QSet<QString> listed(keys.cbegin(), keys.cend());
        dropped_.intersect(listed);
        for (auto it = problems_.begin(); it != problems_.end();) it = listed.contains(it.key()) ? std::next(it) : problems_.erase(it);
        if (!dropped_.isEmpty()) {
            size_t kept = 0;
            for (size_t i = 0; i < cases.size(); ++i) {
                if (dropped_.contains(keys[i])) continue;
                if (kept != i) {
                    cases[kept] = std::move(cases[i]);
                    keys[kept] = std::move(keys[i]);
                }
                ++kept;
            }
            cases.resize(kept);
            keys.resize(kept);
        }
    }

    // The rows shown now, by key, against those of the new list: taken out and put in in place
    // while the rows on both keep their order (the view keeps its place), else the list anew.
    std::vector<ReturnCase>& newCases = cases;
    std::vector<QString>& newKeys = keys;
    std::vector<QString> newHaystacks(newCases.size());
    std::vector<int> fresh = shownOf(newCases, newHaystacks);

    const auto keyOfOld = [this](size_t r) -> const QString& { return keyOfCase(static_cast<size_t>(shown_[r])); };
    const auto keyOfNew = [&](size_t r) -> const QString& { return newKeys[static_cast<size_t>(fresh[r])]; };
    size_t same = 0;
    while (same < shown_.size() && same < fresh.size() && keyOfOld(same) == keyOfNew(same)) ++same;
    std::vector<int> gone;     // old rows taken out
    std::vector<int> freshIn;  // new rows put in
    bool anew = shown_.empty();  // so too a list given to a model that shows none (no keys made)
    if (!anew && (same < shown_.size() || same < fresh.size())) {
        QSet<QString> oldSet, newSet;
        oldSet.reserve(static_cast<qsizetype>(shown_.size() - same));
        newSet.reserve(static_cast<qsizetype>(fresh.size() - same));
        for (size_t r = same; r < shown_.size(); ++r) oldSet.insert(keyOfOld(r));
        for (size_t r = same; r < fresh.size(); ++r) newSet.insert(keyOfNew(r));
        size_t i = same, j = same;
        while (i < shown_.size() || j < fresh.size()) {
            if (i < shown_.size() && j < fresh.size() && keyOfOld(i) == keyOfNew(j)) {
                ++i;
                ++j;
            } else if (i < shown_.size() && !newSet.contains(keyOfOld(i))) {
                gone.push_back(static_cast<int>(i++));
            } else if (j < fresh.size() && !oldSet.contains(keyOfNew(j))) {
                freshIn.push_back(static_cast<int>(j++));
            } else {
                anew = true;  // the rows kept are in another order
                break;
            }
        }
    }
    if (anew) {
        beginResetModel();
        cases_ = std::move(newCases);
        keys_ = std::move(newKeys);
        haystacks_ = std::move(newHaystacks);
        casesOfNoteStale_ = true;
        shown_ = std::move(fresh);
        rowOfKeyStale_ = true;
        endResetModel();
        return;
    }
    takeOutRows(gone);
    // The rows kept, now of the new list; then those put in, each run where it stands.
    std::vector<int> kept;
    kept.reserve(fresh.size() - freshIn.size());
    std::vector<int> changed;
    QStringList changedKeys;
    {
        size_t in = 0;
        for (size_t j = 0; j < fresh.size(); ++j) {
            if (in < freshIn.size() && freshIn[in] == static_cast<int>(j)) {
                ++in;
                continue;
            }
            const size_t row = kept.size();
            // A case whose sales changed (a return took the room of one) is painted again.
            if (!(cases_[static_cast<size_t>(shown_[row])] == newCases[static_cast<size_t>(fresh[j])])) {
                changed.push_back(static_cast<int>(row));
                changedKeys << newKeys[static_cast<size_t>(fresh[j])];
            }
            kept.push_back(fresh[j]);
        }
    }
    cases_ = std::move(newCases);
    keys_ = std::move(newKeys);
    haystacks_ = std::move(newHaystacks);
    casesOfNoteStale_ = true;
    shown_ = std::move(kept);
    rowOfKeyStale_ = true;
    putInRows(freshIn, fresh);
    if (changed.empty()) return;
    // Rows put in before a changed one moved it down.
    QList<int> rows;
    for (const QString& key : changedKeys) rows << rowOf(key);
    emit rowsResized(changedKeys, rows);
    for (int r : rows)
        if (r >= 0) emit dataChanged(index(r), index(r));
}

void ReturnCaseModel::showRows(std::vector<int> shown) {
    std::vector<int> gone, in;
    size_t i = 0, j = 0;
    // Both lists are in the order of the cases: what one holds and the other not is a row out or in.
    while (i < shown_.size() || j < shown.size()) {
        if (i < shown_.size() && j < shown.size() && shown_[i] == shown[j]) {
            ++i;
            ++j;
        } else if (j >= shown.size() || (i < shown_.size() && shown_[i] < shown[j])) {
            gone.push_back(static_cast<int>(i++));
        } else {
            in.push_back(static_cast<int>(j++));
        }
    }
    takeOutRows(gone);
    putInRows(in, shown);
}

void ReturnCaseModel::addGoods(std::vector<CreditNoteGoods> goods) {
    if (goods.empty()) return;
    QSet<QString> arrived;
    arrived.reserve(static_cast<qsizetype>(goods.size()));
    for (CreditNoteGoods& g : goods) {
        arrived.insert(g.id);
        const QString id = g.id;
        goods_.insert(id, std::move(g));
    }
    // The cases of those credit notes: searched again by their goods, and laid out again.
    if (casesOfNoteStale_) {
        casesOfNote_.clear();
        casesOfNote_.reserve(static_cast<qsizetype>(cases_.size()));
        for (size_t i = 0; i < cases_.size(); ++i)
            for (const QString& id : cases_[i].creditNoteIds) casesOfNote_.insert(id, static_cast<int>(i));
        casesOfNoteStale_ = false;
    }
    std::vector<int> concerned;
    for (const QString& id : arrived)
        for (auto it = casesOfNote_.constFind(id); it != casesOfNote_.constEnd() && it.key() == id; ++it) {
            concerned.push_back(*it);
            haystacks_[static_cast<size_t>(*it)].clear();
        }
    if (concerned.empty()) return;
    std::sort(concerned.begin(), concerned.end());
    concerned.erase(std::unique(concerned.begin(), concerned.end()), concerned.end());
    // A search typed meanwhile finds the rows whose goods hold it, in place.
    if (!lowerFilter_.isEmpty()) showRows(shownOf(cases_, haystacks_));
    // Their rows: the row of each case shown, found by walking the rows once (no key needed).
    std::vector<int> rowOfCase(cases_.size(), -1);
    for (size_t r = 0; r < shown_.size(); ++r) rowOfCase[static_cast<size_t>(shown_[r])] = static_cast<int>(r);
    QStringList keys;
    QList<int> rows;
    for (int i : concerned) {
        const int row = rowOfCase[static_cast<size_t>(i)];
        if (row < 0) continue;
        keys << keyOfCase(static_cast<size_t>(i));
        rows << row;
    }
    if (rows.isEmpty()) return;
    emit rowsResized(keys, rows);
    emit dataChanged(index(*std::min_element(rows.cbegin(), rows.cend())), index(*std::max_element(rows.cbegin(), rows.cend())));
}

const CreditNoteGoods* ReturnCaseModel::goodsOf(const QString& documentId) const {
    const auto it = goods_.constFind(documentId);
    return it == goods_.constEnd() ? nullptr : &*it;
}

QStringList ReturnCaseModel::creditNotesWithoutGoods(const std::vector<ReturnCase>& cases) const {
    QStringList out;
    QSet<QString> asked;
    for (const ReturnCase& c : cases)
        for (const QString& id : c.creditNoteIds)
            if (!goods_.contains(id) && !asked.contains(id)) {
                asked.insert(id);
                out << id;
            }
    return out;
}

QStringList ReturnCaseModel::creditNotesWithoutGoodsOfRows(int first, int last, const QSet<QString>& skip) const {
    QStringList out;
    QSet<QString> taken;
    for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row)
        for (const QString& id : caseAt(row).creditNoteIds)
            if (!goods_.contains(id) && !skip.contains(id) && !taken.contains(id)) {
                taken.insert(id);
                out << id;
            }
    return out;
}

QStringList ReturnCaseModel::creditNotesWithoutGoodsFrom(int* from, int most, const QSet<QString>& skip) const {
    QStringList out;
    QSet<QString> taken;
    int at = std::max(*from, 0);
    for (; at < caseCount() && out.size() < most; ++at)
        for (const QString& id : cases_[static_cast<size_t>(at)].creditNoteIds)
            if (!goods_.contains(id) && !skip.contains(id) && !taken.contains(id)) {
                taken.insert(id);
                out << id;
            }
    *from = at;
    return out;
}

void ReturnCaseModel::setFilter(const QString& text) {
    const QString lower = text.trimmed().toLower();
    filter_ = text;
    if (lower == lowerFilter_) return;
    lowerFilter_ = lower;
    refilter();
}

void ReturnCaseModel::refilter() {
    beginResetModel();
    shown_ = shownOf(cases_, haystacks_);
    rowOfKeyStale_ = true;
    endResetModel();
}

void ReturnCaseModel::setBusy(const QString& key, bool busy) {
    if (busy == busy_.contains(key)) return;
    if (busy) {
        busy_.insert(key);
        problems_.remove(key);
    } else {
        busy_.remove(key);
    }
    if (const int r = rowOf(key); r >= 0) {
        emit rowsResized({key}, {r});
        emit dataChanged(index(r), index(r));
    }
}

bool ReturnCaseModel::isBusy(int row) const { return busy_.contains(keyAt(row)); }

void ReturnCaseModel::setProblem(const QString& key, const QString& problem) {
    if (problems_.value(key) == problem) return;
    if (problem.isEmpty()) problems_.remove(key);
    else problems_.insert(key, problem);
    if (const int r = rowOf(key); r >= 0) {
        emit rowsResized({key}, {r});
        emit dataChanged(index(r), index(r));
    }
}

QString ReturnCaseModel::problemAt(int row) const { return problems_.value(keyAt(row)); }

void ReturnCaseModel::drop(const QString& key) {
    dropped_.insert(key);
    busy_.remove(key);
    problems_.remove(key);
    int index = -1;
    for (size_t i = 0; i < cases_.size() && index < 0; ++i)
        if (keyOfCase(i) == key) index = static_cast<int>(i);
    if (index < 0) return;
    const int row = rowOf(key);
    if (row >= 0) beginRemoveRows(QModelIndex(), row, row);
    cases_.erase(cases_.begin() + index);
    keys_.erase(keys_.begin() + index);
    haystacks_.erase(haystacks_.begin() + index);
    casesOfNoteStale_ = true;
    std::vector<int> shown;
    shown.reserve(shown_.size());
    for (int i : shown_) {
        if (i == index) continue;
        shown.push_back(i > index ? i - 1 : i);
    }
    shown_ = std::move(shown);
    rowOfKeyStale_ = true;
    if (row >= 0) endRemoveRows();
}

}  // namespace vantrel
