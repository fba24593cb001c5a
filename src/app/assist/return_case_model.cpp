#include "app/assist/return_case_model.h"

#include <algorithm>

#include "app/lists/sliced_release.h"
#include "app/theme/ui_language.h"

namespace vantrel {

namespace {

// The same case on both lists (what its key says, without making the key).
// How far from the row it was at a case is looked for before every case is keyed.
constexpr int kNearHint = 32;

bool sameCase(const ReturnCase& a, const ReturnCase& b) {
    return a.kind == b.kind && a.saleId == b.saleId && a.creditNoteIds == b.creditNoteIds &&
           a.spentSaleIds == b.spentSaleIds && a.cancelledSaleIds == b.cancelledSaleIds;
}

}  // namespace

ReturnCaseModel::ReturnCaseModel(QObject* parent) : QAbstractListModel(parent) {}

ReturnCaseModel::~ReturnCaseModel() {
    releaseInSlices(std::move(goods_));
    releaseInSlices(cases_.takeListed());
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
    const int rows = rowCount();
    const auto keyOfRow = [this](int row) -> const QString& { return keyOfCase(static_cast<size_t>(shown_[static_cast<size_t>(row)])); };
    if (hint >= 0 && hint < rows) {
        // A few rows went or came above it (another PC's change, a new list): it is near.
        for (int d = 0; d <= kNearHint; ++d) {
            if (hint + d < rows && keyOfRow(hint + d) == key) return hint + d;
            if (d > 0 && hint - d >= 0 && keyOfRow(hint - d) == key) return hint - d;
        }
    }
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

int ReturnCaseModel::goodsToComeOf(const ReturnCase& c) const {
    int n = 0;
    for (const QString& id : c.creditNoteIds) n += goods_.contains(id) ? 0 : 1;
    return n;
}

bool ReturnCaseModel::matches(const ReturnCase& c, Haystack& haystack) const {
    if (lowerFilter_.isEmpty()) return true;
    // Made before some of its goods came: made again with them.
    if (haystack.withoutGoods > 0 && goodsToComeOf(c) < haystack.withoutGoods) haystack.text.clear();
    if (haystack.text.isEmpty()) {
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
        haystack.text = parts.join(QLatin1Char('\n')).toLower();
        haystack.withoutGoods = goodsToComeOf(c);
    }
    return haystack.text.contains(lowerFilter_);
}

std::vector<int> ReturnCaseModel::shownOf(const CasesWithKept& cases, std::vector<Haystack>& haystacks) const {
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

qsizetype ReturnCaseModel::caseIndexOf(const QString& key) const {
    if (const auto hint = indexHints_.constFind(key); hint != indexHints_.constEnd() && *hint < cases_.size() &&
                                                       keyOfCase(static_cast<size_t>(*hint)) == key)
        return *hint;
    // Its row, when shown (found near where it was).
    if (const int row = rowOf(key); row >= 0) return shown_[static_cast<size_t>(row)];
    for (qsizetype i = 0; i < cases_.size(); ++i)
        if (keyOfCase(static_cast<size_t>(i)) == key) return i;
    return -1;
}

void ReturnCaseModel::noteIndexOf(const QString& key, int row) {
    if (row >= 0 && row < rowCount()) indexHints_.insert(key, shown_[static_cast<size_t>(row)]);
}

CasesWithKept ReturnCaseModel::keepSettled(ReturnCases cases, std::vector<QString>& keys) {
    // The two lists from both ends, case by case: the cases on both (all but a few when the store
    // lost or gained a few) are found without a key. Only the cases between them are keyed.
    const qsizetype oldCount = cases_.size(), newCount = cases.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && sameCase(cases_.at(head), cases.at(head))) ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           sameCase(cases_.at(oldCount - 1 - tail), cases.at(newCount - 1 - tail)))
        ++tail;
    QHash<QString, qsizetype> between;  // the new list's cases between both ends, by key
    for (qsizetype j = head; j < newCount - tail; ++j) {
        keys[static_cast<size_t>(j)] = returnCaseKey(cases.at(j));
        between.insert(keys[static_cast<size_t>(j)], j);
    }
    // Where a case of the old list (its index) stands in the new one; -1: no longer listed.
    const auto newIndexOf = [&](qsizetype i) -> qsizetype {
        if (i < head) return i;
        if (i >= oldCount - tail) return i + (newCount - oldCount);
        return between.value(keyOfCase(static_cast<size_t>(i)), -1);
    };
    QHash<QString, qsizetype> marksAt;  // the cases marked here still listed: their new index
    const auto listed = [&](const QString& key) {
        const qsizetype i = caseIndexOf(key);
        const qsizetype at = i >= 0 ? newIndexOf(i) : between.value(key, -1);
        if (at >= 0) marksAt.insert(key, at);
        return at >= 0;
    };
    // What the store no longer lists is forgotten: a case listed again later is a case again.
    for (auto it = problems_.begin(); it != problems_.end();) it = listed(it.key()) ? std::next(it) : problems_.erase(it);
    QSet<QString> putBack;
    for (auto it = settled_.begin(); it != settled_.end();) {
        if (!listed(it.key())) {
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
        if (!listed(key)) putBack.insert(key);
    keptBack_ = putBack;
    indexHints_ = marksAt;
    if (putBack.isEmpty()) return CasesWithKept(std::move(cases));
    // Each after the case it followed here that the new list still holds (first when none). Only a
    // case between both ends can be gone: it follows the last of those before it still listed.
    std::vector<std::pair<int, qsizetype>> puts;  // (after the new list's case, the old case)
    qsizetype after = head - 1;
    for (qsizetype i = head; i < oldCount - tail; ++i) {
        if (const qsizetype at = newIndexOf(i); at >= 0) after = at;
        else if (putBack.contains(keyOfCase(static_cast<size_t>(i)))) puts.emplace_back(static_cast<int>(after), i);
    }
    std::stable_sort(puts.begin(), puts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The store's list stays as it came (shared, not copied): the cases kept go beside it, each at
    // its index among all (after the new list's cases up to the one it followed, and the cases kept
    // before it).
    std::vector<std::pair<qsizetype, ReturnCase>> kept;
    kept.reserve(puts.size());
    for (size_t p = 0; p < puts.size(); ++p)
        kept.emplace_back(puts[p].first + 1 + static_cast<qsizetype>(p), cases_.at(puts[p].second));
    // Where the marked cases stand among all: the listed ones after the cases kept before them.
    for (auto it = indexHints_.begin(); it != indexHints_.end(); ++it) {
        const qsizetype at = *it;
        *it += std::count_if(puts.cbegin(), puts.cend(), [at](const auto& put) { return put.first < at; });
    }
    for (size_t p = 0; p < puts.size(); ++p) indexHints_.insert(keyOfCase(static_cast<size_t>(puts[p].second)), kept[p].first);
    std::vector<QString> mergedKeys;
    mergedKeys.reserve(keys.size() + puts.size());
    size_t p = 0;
    const auto putAfter = [&](int at) {
        for (; p < puts.size() && puts[p].first == at; ++p) mergedKeys.push_back(keyOfCase(static_cast<size_t>(puts[p].second)));
    };
    putAfter(-1);
    for (size_t j = 0; j < keys.size(); ++j) {
        mergedKeys.push_back(std::move(keys[j]));
        putAfter(static_cast<int>(j));
    }
    keys = std::move(mergedKeys);
    return CasesWithKept(std::move(cases), std::move(kept));
}

void ReturnCaseModel::setCases(ReturnCases storeCases) {
    // Keys are made only where a case must be found by its key: cases settled here or refused, and
    // the rows that differ between the two lists.
    std::vector<QString> keys(static_cast<size_t>(storeCases.size()));
    CasesWithKept cases;
    if (!settled_.isEmpty() || !problems_.isEmpty() || !busy_.isEmpty()) {
        cases = keepSettled(std::move(storeCases), keys);
    } else {
        cases = CasesWithKept(std::move(storeCases));
    }
    std::vector<Haystack> haystacks(static_cast<size_t>(cases.size()));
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
    // Whether the new rows between both ends are the old ones in their order less some (`gone`, the
    // old rows taken out), their keys carried to the new list.
    const auto subsequenceOf = [&](size_t head, size_t tail, std::vector<int>& gone) {
        std::vector<int> out;
        std::vector<std::pair<size_t, size_t>> kept;
        size_t i = head, j = head;
        while (i < oldRows - tail && j < newRows - tail) {
            if (sameCase(oldCase(i), newCase(j))) kept.emplace_back(i++, j++);
            else out.push_back(static_cast<int>(i++));
        }
        if (j < newRows - tail) return false;
        for (; i < oldRows - tail; ++i) out.push_back(static_cast<int>(i));
        for (const auto& [o, n] : kept) {
            QString& from = keys_[static_cast<size_t>(shown_[o])];
            QString& to = keys[static_cast<size_t>(fresh[n])];
            if (to.isEmpty() && !from.isEmpty()) to = std::move(from);
        }
        gone = std::move(out);
        return true;
    };
    std::vector<int> gone;     // old rows taken out
    std::vector<int> freshIn;  // new rows put in
    bool anew = oldRows == 0;  // a list given to a model that shows none
    if (!anew && head + tail < oldRows && head + tail == newRows) {
        for (size_t r = head; r < oldRows - tail; ++r) gone.push_back(static_cast<int>(r));
    } else if (!anew && head + tail == oldRows && head + tail < newRows) {
        for (size_t r = head; r < newRows - tail; ++r) freshIn.push_back(static_cast<int>(r));
    } else if (!anew && head + tail < oldRows && newRows < oldRows && subsequenceOf(head, tail, gone)) {
        // Only rows gone, here and there (many credit notes tied at once, links on other PCs): found
        // case by case, no key made.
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
    CasesWithKept before = cases_;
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
    releaseInSlices(before.takeListed());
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
    if (arrived.isEmpty()) return;
    // No walk over every case for them (a credit note may belong to more than one case, anywhere in
    // the list): each case's text searched and each row's texts are made again as they are next
    // searched or shown. A search typed meanwhile finds the rows whose goods hold it, in place.
    if (!lowerFilter_.isEmpty()) showRows(shownOf(cases_, haystacks_));
    // Not dataChanged: what the row says in words is the same, and the view would lay every row out
    // again for it.
    emit goodsCame(arrived);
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

void ReturnCaseModel::setBusy(const QString& key, bool busy, int hint) {
    if (busy == busy_.contains(key)) return;
    if (busy) {
        busy_.insert(key);
        problems_.remove(key);
    } else {
        busy_.remove(key);
    }
    if (const int r = rowOf(key, hint); r >= 0) {
        noteIndexOf(key, r);
        emit rowsResized({key}, {r});
    }
}

bool ReturnCaseModel::isBusy(int row) const { return !busy_.isEmpty() && busy_.contains(keyAt(row)); }

void ReturnCaseModel::setProblem(const QString& key, const QString& problem, int hint) {
    if (problems_.value(key) == problem) return;
    if (problem.isEmpty()) problems_.remove(key);
    else problems_.insert(key, problem);
    if (const int r = rowOf(key, hint); r >= 0) {
        noteIndexOf(key, r);
        emit rowsResized({key}, {r});
    }
}

QString ReturnCaseModel::problemAt(int row) const { return problems_.isEmpty() ? QString() : problems_.value(keyAt(row)); }

void ReturnCaseModel::settle(const QString& key, const ReturnCaseSettlement& settlement, int hint) {
    const int row = rowOf(key, hint);
    // Only a case listed here (a settled case stays among the cases while the list is open).
    bool listed = row >= 0;
    for (qsizetype i = 0; !listed && i < cases_.size(); ++i) listed = keyOfCase(static_cast<size_t>(i)) == key;
    if (!listed) return;
    settled_.insert(key, {settlement, keptBack_.contains(key)});
    noteIndexOf(key, row);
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
