/*
 * Shows what a customer buys: partyHistory starts one background read per party and keeps its
 * future in an object hung on the scope, and the PartyHistory widget turns the result into product
 * chips and clickable document rows. The widget starts hidden and reveals itself only when there
 * is something to list. Its loaded signal fires when the read succeeds, comes back empty or fails,
 * so an owner can measure its layout again after it. A click on a row goes out through the scope's
 * documentOpener.
 */
#include "modules/parties/party_history.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

#include <algorithm>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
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
    // The object name is the key by which cacheOf finds this object again, so the two strings must
    // stay equal.
    explicit HistoryCache(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("partyHistoryCache")); }
    // Holds futures by party id rather than results, so a second opening during a running read
    // joins it instead of starting another.
    QHash<QString, QFuture<PartyHistoryData>> reads;
};

// One of the latest sales: a click (or Enter with the focus on it) opens the document.
class HistoryRow : public QWidget {
public:
    HistoryRow(std::function<void()> open, QWidget* parent) : QWidget(parent), open_(std::move(open)) {
        setObjectName(QStringLiteral("historyRow"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Any press with another button clears the flag, so a release counts only after a left press
    // on this same row.
    void mousePressEvent(QMouseEvent* e) override {
        pressed_ = e->button() == Qt::LeftButton;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A press that is dragged off the row and released outside opens nothing.
        const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        pressed_ = false;
        e->accept();
        // Called last, after the state is reset, so the row touches none of its members once the
        // opener has run.
        if (click) open_();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            open_();
            return;
        }
        // Other keys go to the base class, which ignores them, so they reach the parents: Escape
        // can still close the dialog around the row.
        QWidget::keyPressEvent(e);
    }

private:
    std::function<void()> open_;
    bool pressed_ = false;
};

// Finds the scope's cache or creates it on the first call. HistoryCache has no Q_OBJECT, so the
// search goes by name over plain QObjects and dynamic_cast confirms the type.
HistoryCache* cacheOf(AppScope* scope) {
    auto* found = dynamic_cast<HistoryCache*>(
        scope->findChild<QObject*>(QStringLiteral("partyHistoryCache"), Qt::FindDirectChildrenOnly));
    return found != nullptr ? found : new HistoryCache(scope);
}

}  // namespace

// Returns the kept future while it is running or has succeeded, and starts a new read when there
// is none or the kept one failed. The hash has no lock, so calls belong on the scope's thread.
QFuture<PartyHistoryData> partyHistory(AppScope* scope, const QString& partyId) {
    HistoryCache* cache = cacheOf(scope);
    auto found = cache->reads.find(partyId);
    if (found != cache->reads.end()) {
        QFuture<PartyHistoryData> kept = found.value();
        bool failed = false;
        // Only a finished future is examined: waitForFinished then returns at once and rethrows a
        // stored exception, whereas on a running read it would block the caller.
        if (kept.isFinished()) {
            try {
                kept.waitForFinished();
            } catch (...) {
                failed = true;
            }
        }
        if (!failed) return kept;
    }
    // The service is copied into the task, which can still be running after this function has
    // returned. Both lists are read in the same session.
    StatementService statements(scope->db());
    QFuture<PartyHistoryData> read = scope->db().run([statements, partyId](db::Session& s) mutable {
        return PartyHistoryData{statements.historyIn(s, partyId), statements.favouritesIn(s, partyId)};
    });
    // Stored as soon as the read starts, replacing a failed entry for the same party.
    cache->reads.insert(partyId, read);
    return read;
}

PartyHistory::PartyHistory(AppScope* scope, const db::Party& party, QWidget* parent) : QWidget(parent), scope_(scope) {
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

// This overload hides QWidget::show(), hence the qualified call at the end. It appends to chips_
// and rows_ without clearing them, so it is meant to run once per widget.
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
        QLabel* heading = plainLabel(l(texts::partyBoughtMost), TextStyle::FieldLabel, section_);
        followLanguage(heading, [heading] { heading->setText(currentL()(texts::partyBoughtMost)); });
        content->addWidget(heading);
        // Chips go on to further lines rather than widen the sheet past its window.
        auto* chips = new FlowLayout(nullptr, 6);
        for (const ProductCount& f : data.favourites) {
            auto* chip = new Pill(isolateName(f.label) + QStringLiteral(" × ") + formatQty(f.qty),
                                  currentTheme().scheme.primary, section_);
            chip->setObjectName(QStringLiteral("favouriteChip"));
            chips->addWidget(chip);
            chips_.push_back(chip);
        }
        content->addLayout(chips);
    }
    if (!data.documents.empty()) {
        QLabel* heading = plainLabel(l(texts::partyLastPurchases), TextStyle::FieldLabel, section_);
        followLanguage(heading, [heading] { heading->setText(currentL()(texts::partyLastPurchases)); });
        content->addWidget(heading);
        // Twenty documents give five rows, three give three.
        const size_t n = std::min<size_t>(data.documents.size(), kShownDocuments);
        for (size_t i = 0; i < n; ++i) {
            const db::Document& d = data.documents[i];
            // Opened as the lists' cards open it, through the opener the documents module registers.
            QPointer<PartyHistory> self(this);
            // The id is copied because d refers to data that is only borrowed for this call, while
            // the row lives on. With no documentOpener set, a click does nothing.
            auto* rowWidget = new HistoryRow(
                [self, id = d.id] {
                    if (self && self->scope_->documentOpener) self->scope_->documentOpener(self, id);
                },
                section_);
            // The amount at the line's end, or under the date and number in a narrow sheet.
            auto* row = new StartEndLayout(rowWidget, 12, 2);
            row->setContentsMargins(0, 2, 0, 2);
            // The day shown is the local one: a sale at 23:30 UTC on 14/03 reads 15/03 where the
            // clock is an hour ahead.
            auto* text = plainLabel(isolate(d.date.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" · ") + d.number), rowWidget);
            text->setObjectName(QStringLiteral("historyDocument"));
            alignToStart(text);
            row->addWidget(text);
            row->addWidget(new MoneyText(d.total, rowWidget));
            content->addWidget(rowWidget);
            // The label is kept, not its row; documentRow gets from one to the other through the
            // parent.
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

// Gives nullptr outside the rows shown, which includes every index before the read arrives.
QWidget* PartyHistory::documentRow(int i) const {
    return i >= 0 && i < int(rows_.size()) ? rows_[size_t(i)]->parentWidget() : nullptr;
}

QStringList PartyHistory::documentTexts() const {
    QStringList out;
    for (const QLabel* r : rows_) {
        QString t = r->text();
        // Strips the invisible direction marks U+2066 and U+2069, so callers get the plain date
        // and number.
        out << t.remove(QChar(0x2066)).remove(QChar(0x2069));
    }
    return out;
}

}  // namespace vantrel
