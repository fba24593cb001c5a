#include "modules/parties/party_history.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/section.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "l10n/parties_texts.h"
#include "modules/parties/start_aligned.h"

namespace vantrel {

namespace {

// Kept as a child of the scope: it goes with the store.
class HistoryCache : public QObject {
public:
    explicit HistoryCache(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("partyHistoryCache")); }
    QHash<QString, QFuture<PartyHistoryData>> reads;
};

HistoryCache* cacheOf(AppScope* scope) {
    auto* found = dynamic_cast<HistoryCache*>(
        scope->findChild<QObject*>(QStringLiteral("partyHistoryCache"), Qt::FindDirectChildrenOnly));
    return found != nullptr ? found : new HistoryCache(scope);
}

}  // namespace

QFuture<PartyHistoryData> partyHistory(AppScope* scope, const QString& partyId) {
    HistoryCache* cache = cacheOf(scope);
    auto found = cache->reads.find(partyId);
    if (found != cache->reads.end()) {
        QFuture<PartyHistoryData> kept = found.value();
        bool failed = false;
        if (kept.isFinished()) {
            try {
                kept.waitForFinished();
            } catch (...) {
                failed = true;
            }
        }
        if (!failed) return kept;
    }
    StatementService statements(scope->db());
    QFuture<PartyHistoryData> read = scope->db().run([statements, partyId](db::Session& s) mutable {
        return PartyHistoryData{statements.historyIn(s, partyId), statements.favouritesIn(s, partyId)};
    });
    cache->reads.insert(partyId, read);
    return read;
}

PartyHistory::PartyHistory(AppScope* scope, const db::Party& party, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("partyHistory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
    continueOn(this, partyHistory(scope, party.id))
        .then([this](const PartyHistoryData& data) { show(data); })
        .onFailed([this] {
            // The sheet works without its history; the read is tried again at the next opening.
            loaded_ = true;
            emit loaded();
        });
}

void PartyHistory::show(const PartyHistoryData& data) {
    loaded_ = true;
    if (data.documents.empty() && data.favourites.empty()) {
        emit loaded();
        return;
    }
    const L l = currentL();
    section_ = new Section(QString(), this);
    layout()->addWidget(section_);
    QVBoxLayout* content = section_->contentLayout();
    if (!data.favourites.empty()) {
        content->addWidget(plainLabel(l(texts::partyBoughtMost), TextStyle::FieldLabel, section_));
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        for (const ProductCount& f : data.favourites) {
            auto* chip = new Pill(f.label + QStringLiteral(" × ") + formatQty(f.qty), currentTheme().scheme.primary, section_);
            chip->setObjectName(QStringLiteral("favouriteChip"));
            chips->addWidget(chip);
            chips_.push_back(chip);
        }
        chips->addStretch(1);
        content->addLayout(chips);
    }
    if (!data.documents.empty()) {
        content->addWidget(plainLabel(l(texts::partyLastPurchases), TextStyle::FieldLabel, section_));
        const size_t n = std::min<size_t>(data.documents.size(), kShownDocuments);
        for (size_t i = 0; i < n; ++i) {
            const db::Document& d = data.documents[i];
            auto* row = new QHBoxLayout;
            auto* text = plainLabel(isolate(d.date.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" · ") + d.number), section_);
            text->setObjectName(QStringLiteral("historyDocument"));
            alignToStart(text);
            row->addWidget(text, 1);
            row->addWidget(new MoneyText(d.total, section_));
            content->addLayout(row);
            rows_.push_back(text);
        }
    }
    QWidget::show();
    emit loaded();
}

QStringList PartyHistory::chipTexts() const {
    QStringList out;
    for (const Pill* c : chips_) out << c->text();
    return out;
}

QStringList PartyHistory::documentTexts() const {
    QStringList out;
    for (const QLabel* r : rows_) {
        QString t = r->text();
        out << t.remove(QChar(0x2066)).remove(QChar(0x2069));
    }
    return out;
}

}  // namespace vantrel
