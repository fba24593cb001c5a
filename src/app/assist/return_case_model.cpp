#include "app/assist/return_case_model.h"

#include <algorithm>

#include "app/lists/sliced_release.h"
#include "app/theme/ui_language.h"

namespace vantrel {

namespace {

// The same case on both lists (what its key says, without making the key).
bool sameCase(const ReturnCase& a, const ReturnCase& b) {
    return a.kind == b.kind && a.saleId == b.saleId && a.creditNoteIds == b.creditNoteIds &&
           a.spentSaleIds == b.spentSaleIds && a.cancelledSaleIds == b.cancelledSaleIds;
}

}  // namespace

ReturnCaseModel::ReturnCaseModel(QObject* parent) : QAbstractListModel(parent) {}

ReturnCaseModel::~ReturnCaseModel() {
    releaseInSlices(std::move(goods_));
    releaseInSlices(std::move(cases_));
    releaseInSlices(std::move(keys_));
    releaseInSlices(std::move(haystacks_));
}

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

const ReturnCase& ReturnCaseModel::caseAt(int row) const { return cases_[shown_[static_cast<size_t>(row)]]; }

const QString& ReturnCaseModel::keyOfCase(size_t index) const {
    QString& key = keys_[index];
    if (key.isEmpty()) key = returnCaseKey(cases_[static_cast<qsizetype>(index)]);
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

int ReturnCaseModel::openRowCount() const {
    if (lowerFilter_.isEmpty()) return openCaseCount();
    int settled = 0;
    for (auto it = settled_.cbegin(); it != settled_.cend(); ++it) settled += rowOf(it.key()) >= 0 ? 1 : 0;
    return rowCount() - settled;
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

std::vector<int> ReturnCaseModel::shownOf(const ReturnCases& cases, std::vector<QString>& haystacks) const {
    std::vector<int> out;
    out.reserve(static_cast<size_t>(cases.size()));
    for (qsizetype i = 0; i < cases.size(); ++i)
        if (matches(cases.at(i), haystacks[static_cast<size_t>(i)])) out.push_back(static_cast<int>(i));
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

void ReturnCaseModel::keepSettled(ReturnCases& cases, std::vector<QString>& keys) {
    QHash<QString, int> listed;
    listed.reserve(cases.size());
    for (size_t i = 0; i < keys.size(); ++i) listed.insert(keys[i], static_cast<int>(i));
    // What the store no longer lists is forgotten: a case listed again later is a case again.
    for (auto it = problems_.begin(); it != problems_.end();) it = listed.contains(it.key()) ? std::next(it) : problems_.erase(it);
    QSet<QString> putBack;
    for (auto it = settled_.begin(); it != settled_.end();) {
        if (!listed.contains(it.key())) {
            it->unlisted = true;
            putBack.insert(it.key());
        } else if (it->unlisted) {
            it = settled_.erase(it);
            continue;
        }
        ++it;
    }
    // A choice on its way keeps its row too: the store's list may come before its answer.
    for (const QString& key : std::as_const(busy_))
        if (!listed.contains(key)) putBack.insert(key);
    keptBack_ = putBack;
    if (putBack.isEmpty()) return;
    // Each after the case it followed here that the new list still holds (first when none).
    std::vector<std::pair<int, qsizetype>> puts;  // (after the new list's case, the old case)
    int after = -1;
    for (qsizetype i = 0; i < cases_.size(); ++i) {
        const QString& key = keyOfCase(static_cast<size_t>(i));
        if (const auto it = listed.constFind(key); it != listed.constEnd()) after = *it;
        else if (putBack.contains(key)) puts.emplace_back(after, i);
    }
    std::stable_sort(puts.begin(), puts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ReturnCases merged;
    std::vector<QString> mergedKeys;
    merged.reserve(cases.size() + static_cast<qsizetype>(puts.size()));
    mergedKeys.reserve(keys.size() + puts.size());
    size_t p = 0;
    const auto putAfter = [&](int at) {
        for (; p < puts.size() && puts[p].first == at; ++p) {
            merged.push_back(cases_.at(puts[p].second));
            mergedKeys.push_back(keyOfCase(static_cast<size_t>(puts[p].second)));
        }
    };
    putAfter(-1);
    for (qsizetype j = 0; j < cases.size(); ++j) {
        merged.push_back(cases.at(j));
        mergedKeys.push_back(std::move(keys[static_cast<size_t>(j)]));
        putAfter(static_cast<int>(j));
    }
    cases = std::move(merged);
    keys = std::move(mergedKeys);
}

void ReturnCaseModel::setCases(ReturnCases cases) {
    // Keys are made only where a case must be found by its key: cases settled here or refused, and
    // the rows that differ between the two lists.
    std::vector<QString> keys(static_cast<size_t>(cases.size()));
    if (!settled_.isEmpty() || !problems_.isEmpty() || !busy_.isEmpty()) {
        for (qsizetype i = 0; i < cases.size(); ++i) keys[static_cast<size_t>(i)] = returnCaseKey(cases.at(i));
        keepSettled(cases, keys);
    }
    std::vector<QString> haystacks(static_cast<size_t>(cases.size()));
    std::vector<int> fresh = shownOf(cases, haystacks);

    // The rows shown now against those of the new list, from both ends: what lies between is taken
    // out and put in in place while the rows on both keep their order (the view keeps its place),
    // else the list is given anew.
    const size_t oldRows = shown_.size(), newRows = fresh.size();
    const auto oldCase = [this](size_t r) -> const ReturnCase& { return cases_.at(shown_[r]); };
    const auto newCase = [&](size_t r) -> const ReturnCase& { return cases.at(fresh[r]); };
    size_t head = 0;
    while (head < oldRows && head < newRows && sameCase(oldCase(head), newCase(head))) ++head;
    size_t tail = 0;
    while (tail < oldRows - head && tail < newRows - head &&
           sameCase(oldCase(oldRows - 1 - tail), newCase(newRows - 1 - tail)))
        ++tail;
    const auto keyOfNew = [&](size_t r) -> const QString& {
        QString& key = keys[static_cast<size_t>(fresh[r])];
        if (key.isEmpty()) key = returnCaseKey(newCase(r));
        return key;
    };
    const auto keyOfOld = [this](size_t r) -> const QString& { return keyOfCase(static_cast<size_t>(shown_[r])); };
    std::vector<int> gone;     // old rows taken out
    std::vector<int> freshIn;  // new rows put in
    bool anew = oldRows == 0;  // a list given to a model that shows none
    if (!anew && head + tail < oldRows && head + tail == newRows) {
        for (size_t r = head; r < oldRows - tail; ++r) gone.push_back(static_cast<int>(r));
    } else if (!anew && head + tail == oldRows && head + tail < newRows) {
        for (size_t r = head; r < newRows - tail; ++r) freshIn.push_back(static_cast<int>(r));
    } else if (!anew && head + tail < oldRows) {
        QSet<QString> oldSet, newSet;
        for (size_t r = head; r < oldRows - tail; ++r) oldSet.insert(keyOfOld(r));
        for (size_t r = head; r < newRows - tail; ++r) newSet.insert(keyOfNew(r));
        size_t i = head, j = head;
        while (i < oldRows - tail || j < newRows - tail) {
            if (i < oldRows - tail && j < newRows - tail && keyOfOld(i) == keyOfNew(j)) {
                ++i;
                ++j;
            } else if (i < oldRows - tail && !newSet.contains(keyOfOld(i))) {
                gone.push_back(static_cast<int>(i++));
            } else if (j < newRows - tail && !oldSet.contains(keyOfNew(j))) {
                freshIn.push_back(static_cast<int>(j++));
            } else {
                anew = true;  // the rows kept are in another order
                break;
            }
        }
    }
    // The keys already made go with their cases to the new list.
    if (!anew) {
        const auto carry = [&](size_t oldRow, size_t newRow) {
            QString& from = keys_[static_cast<size_t>(shown_[oldRow])];
            QString& to = keys[static_cast<size_t>(fresh[newRow])];
            if (to.isEmpty() && !from.isEmpty()) to = std::move(from);
        };
        for (size_t r = 0; r < head; ++r) carry(r, r);
        for (size_t t = 0; t < tail; ++t) carry(oldRows - 1 - t, newRows - 1 - t);
    }
    ReturnCases before = cases_;
    if (anew) {
        beginResetModel();
        cases_ = std::move(cases);
        keys_ = std::move(keys);
        haystacks_ = std::move(haystacks);
        shown_ = std::move(fresh);
        rowOfKeyStale_ = true;
        endResetModel();
    } else {
        takeOutRows(gone);
        // The rows kept, now of the new list; then those put in, each run where it stands.
        std::vector<int> kept;
        kept.reserve(newRows - freshIn.size());
        for (size_t j = 0, in = 0; j < newRows; ++j) {
            if (in < freshIn.size() && freshIn[in] == static_cast<int>(j)) {
                ++in;
                continue;
            }
            kept.push_back(fresh[j]);
        }
        cases_ = std::move(cases);
        keys_ = std::move(keys);
        haystacks_ = std::move(haystacks);
        shown_ = std::move(kept);
        rowOfKeyStale_ = true;
        putInRows(freshIn, fresh);
        // A case kept may say something else now (a return took the room of one of its sales).
        emit casesRenewed();
    }
    releaseInSlices(std::move(before));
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

void ReturnCaseModel::addGoods(std::vector<CreditNoteGoods> goods, const QStringList& asked) {
    QSet<QString> arrived;
    arrived.reserve(static_cast<qsizetype>(goods.size()));
    for (CreditNoteGoods& g : goods) {
        arrived.insert(g.id);
        const QString id = g.id;
        goods_.insert(id, std::move(g));
    }
    for (const QString& id : asked)
        if (!arrived.contains(id)) withoutGoods_.insert(id);
    if (goods.empty()) return;
    // The cases of those credit notes: searched again by their goods, and painted again. One walk
    // over the cases: a credit note may belong to more than one.
    std::vector<int> concerned;
    for (qsizetype i = 0; i < cases_.size(); ++i)
        for (const QString& id : cases_.at(i).creditNoteIds)
            if (arrived.contains(id)) {
                concerned.push_back(static_cast<int>(i));
                haystacks_[static_cast<size_t>(i)].clear();
                break;
            }
    if (concerned.empty()) return;
    // A search typed meanwhile finds the rows whose goods hold it, in place.
    if (!lowerFilter_.isEmpty()) showRows(shownOf(cases_, haystacks_));
    // Their rows (the rows hold the cases in their order).
    QStringList keys;
    QList<int> rows;
    for (int i : concerned) {
        const auto at = std::lower_bound(shown_.cbegin(), shown_.cend(), i);
        if (at == shown_.cend() || *at != i) continue;
        keys << keyOfCase(static_cast<size_t>(i));
        rows << static_cast<int>(at - shown_.cbegin());
    }
    if (rows.isEmpty()) return;
    // Not dataChanged: what the row says in words is the same, and the view would lay every row out
    // again for it.
    emit goodsCame(keys, rows);
}

const CreditNoteGoods* ReturnCaseModel::goodsOf(const QString& documentId) const {
    const auto it = goods_.constFind(documentId);
    return it == goods_.constEnd() ? nullptr : &*it;
}

QStringList ReturnCaseModel::creditNotesWithoutGoods(const ReturnCases& cases, qsizetype most) const {
    QStringList out;
    QSet<QString> asked;
    for (qsizetype i = 0; i < std::min(most, cases.size()); ++i)
        for (const QString& id : cases[i].creditNoteIds)
            if (!goods_.contains(id) && !withoutGoods_.contains(id) && !asked.contains(id)) {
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
            if (!goods_.contains(id) && !withoutGoods_.contains(id) && !skip.contains(id) && !taken.contains(id)) {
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
        for (const QString& id : cases_[at].creditNoteIds)
            if (!goods_.contains(id) && !withoutGoods_.contains(id) && !skip.contains(id) && !taken.contains(id)) {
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
    if (const int r = rowOf(key); r >= 0) emit rowsResized({key}, {r});
}

bool ReturnCaseModel::isBusy(int row) const { return !busy_.isEmpty() && busy_.contains(keyAt(row)); }

void ReturnCaseModel::setProblem(const QString& key, const QString& problem) {
    if (problems_.value(key) == problem) return;
    if (problem.isEmpty()) problems_.remove(key);
    else problems_.insert(key, problem);
    if (const int r = rowOf(key); r >= 0) emit rowsResized({key}, {r});
}

QString ReturnCaseModel::problemAt(int row) const { return problems_.isEmpty() ? QString() : problems_.value(keyAt(row)); }

void ReturnCaseModel::settle(const QString& key, const ReturnCaseSettlement& settlement) {
    const int row = rowOf(key);
    // Only a case listed here (a settled case stays among the cases while the list is open).
    bool listed = row >= 0;
    for (qsizetype i = 0; !listed && i < cases_.size(); ++i) listed = keyOfCase(static_cast<size_t>(i)) == key;
    if (!listed) return;
    settled_.insert(key, {settlement, keptBack_.contains(key)});
    busy_.remove(key);
    problems_.remove(key);
    if (row >= 0) emit rowsResized({key}, {row});
}

const ReturnCaseSettlement* ReturnCaseModel::settlementAt(int row) const {
    if (settled_.isEmpty()) return nullptr;
    const auto it = settled_.constFind(keyAt(row));
    return it == settled_.constEnd() ? nullptr : &it->settlement;
}

}  // namespace vantrel
