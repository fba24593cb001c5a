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

const ReturnCase& ReturnCaseModel::caseAt(int row) const {
    return all_[static_cast<size_t>(shown_[static_cast<size_t>(row)])].c;
}

QString ReturnCaseModel::keyAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return all_[static_cast<size_t>(shown_[static_cast<size_t>(row)])].key;
}

int ReturnCaseModel::rowOf(const QString& key) const {
    if (rowOfKeyStale_) {
        rowOfKey_.clear();
        rowOfKey_.reserve(static_cast<qsizetype>(shown_.size()));
        for (size_t r = 0; r < shown_.size(); ++r) rowOfKey_.insert(all_[static_cast<size_t>(shown_[r])].key, int(r));
        rowOfKeyStale_ = false;
    }
    return rowOfKey_.value(key, -1);
}

bool ReturnCaseModel::matches(const Entry& e) const {
    if (lowerFilter_.isEmpty()) return true;
    if (e.haystack.isEmpty()) {
        // Every number the row can show: its credit notes and those before them, its sale, and
        // every sale it names, whether it can still hold the credit note or not.
        QStringList parts = e.c.creditNotes;
        parts << e.c.earlierCreditNotes << e.c.saleNumber << e.c.candidateSales << e.c.spentSales
              << e.c.cancelledSales << e.c.answeredSales;
        for (const QString& id : e.c.creditNoteIds) {
            const auto it = goods_.constFind(id);
            if (it == goods_.constEnd()) continue;
            if (it->partyName) parts << *it->partyName;
            for (const CreditNoteGoods::Line& line : it->lines) parts << line.name;
        }
        e.haystack = parts.join(QLatin1Char('\n')).toLower();
    }
    return e.haystack.contains(lowerFilter_);
}

std::vector<int> ReturnCaseModel::shownOf(const std::vector<Entry>& all) const {
    std::vector<int> out;
    out.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        if (matches(all[i])) out.push_back(static_cast<int>(i));
    return out;
}

void ReturnCaseModel::setCases(std::vector<ReturnCase> cases) {
    std::vector<Entry> fresh;
    fresh.reserve(cases.size());
    QSet<QString> listed;
    for (ReturnCase& c : cases) {
        QString key = returnCaseKey(c);
        listed.insert(key);
        if (dropped_.contains(key)) continue;
        fresh.push_back({std::move(c), std::move(key), {}});
    }
    // What the store no longer lists is forgotten: a case listed again later is a case again.
    dropped_.intersect(listed);
    for (auto it = problems_.begin(); it != problems_.end();) it = listed.contains(it.key()) ? std::next(it) : problems_.erase(it);
    std::vector<int> freshShown = shownOf(fresh);

    // The rows shown now less some (linked, handled, cancelled elsewhere): taken out in place.
    std::vector<int> gone;
    size_t kept = 0;
    for (size_t r = 0; r < shown_.size(); ++r) {
        if (kept < freshShown.size() &&
            all_[static_cast<size_t>(shown_[r])].key == fresh[static_cast<size_t>(freshShown[kept])].key)
            ++kept;
        else
            gone.push_back(static_cast<int>(r));
    }
    if (kept != freshShown.size()) {
        beginResetModel();
        all_ = std::move(fresh);
        shown_ = std::move(freshShown);
        rowOfKeyStale_ = true;
        endResetModel();
        return;
    }
    // From the last row up, one run of neighbours at a time.
    for (auto it = gone.rbegin(); it != gone.rend();) {
        const int last = *it;
        int first = last;
        while (++it != gone.rend() && *it == first - 1) first = *it;
        beginRemoveRows(QModelIndex(), first, last);
        shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
        rowOfKeyStale_ = true;
        endRemoveRows();
    }
    // The same keys in the same order: a case whose sales changed (a return took the room of one)
    // is painted again.
    std::vector<int> changed;
    QStringList changedKeys;
    for (size_t r = 0; r < freshShown.size(); ++r) {
        const Entry& now = fresh[static_cast<size_t>(freshShown[r])];
        if (all_[static_cast<size_t>(shown_[r])].c == now.c) continue;
        changed.push_back(static_cast<int>(r));
        changedKeys << now.key;
    }
    all_ = std::move(fresh);
    shown_ = std::move(freshShown);
    rowOfKeyStale_ = true;
    if (changed.empty()) return;
    emit rowsResized(changedKeys);
    for (int r : changed) emit dataChanged(index(r), index(r));
}

void ReturnCaseModel::addGoods(const std::vector<CreditNoteGoods>& goods) {
    if (goods.empty()) return;
    for (const CreditNoteGoods& g : goods) goods_.insert(g.id, g);
    for (const Entry& e : all_) e.haystack.clear();
    if (!shown_.empty()) {
        emit rowsResized({});
        emit dataChanged(index(0), index(rowCount() - 1));
    }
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

void ReturnCaseModel::setFilter(const QString& text) {
    const QString lower = text.trimmed().toLower();
    filter_ = text;
    if (lower == lowerFilter_) return;
    lowerFilter_ = lower;
    refilter();
}

void ReturnCaseModel::refilter() {
    beginResetModel();
    shown_ = shownOf(all_);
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
        emit rowsResized({key});
        emit dataChanged(index(r), index(r));
    }
}

bool ReturnCaseModel::isBusy(int row) const { return busy_.contains(keyAt(row)); }

void ReturnCaseModel::setProblem(const QString& key, const QString& problem) {
    if (problems_.value(key) == problem) return;
    if (problem.isEmpty()) problems_.remove(key);
    else problems_.insert(key, problem);
    if (const int r = rowOf(key); r >= 0) {
        emit rowsResized({key});
        emit dataChanged(index(r), index(r));
    }
}

QString ReturnCaseModel::problemAt(int row) const { return problems_.value(keyAt(row)); }

void ReturnCaseModel::drop(const QString& key) {
    dropped_.insert(key);
    busy_.remove(key);
    problems_.remove(key);
    const auto at = std::find_if(all_.begin(), all_.end(), [&](const Entry& e) { return e.key == key; });
    if (at == all_.end()) return;
    const int index = static_cast<int>(at - all_.begin());
    const int row = rowOf(key);
    if (row >= 0) beginRemoveRows(QModelIndex(), row, row);
    all_.erase(at);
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
