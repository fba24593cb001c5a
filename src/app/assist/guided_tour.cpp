/*
 * Builds two dialogs and returns a future for each flow that ends with them. TourDialog makes all
 * its pages up front from one constant table, and setPage() then keeps the stacked page, window
 * title, dots and buttons in step. showTour() opens it without blocking and stores the finished
 * mark in the database after it closes. checkWhatsNew() first swaps the stored version for the
 * running one, then asks its notes source, which updateFeedNotes() can supply, and opens the
 * second dialog. QPointer guards cover the waits in between, where the window or the scope may go
 * away.
 */
#include "app/assist/guided_tour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/update_check.h"
#include "l10n/assist_texts.h"

namespace vantrel {

namespace {

struct TourPage {
    const char* icon;
    const Text* title;
    const Text* text;
};

// The array's size sets the number of pages, the number of dots and the index treated as last, so
// a new entry also needs the 5 raised.
constexpr std::array<TourPage, 5> kPages{{
    {"waving_hand", &texts::tourTitle1, &texts::tourText1},
    {"point_of_sale", &texts::tourTitle2, &texts::tourText2},
    {"inventory_2", &texts::tourTitle3, &texts::tourText3},
    {"people_alt", &texts::tourTitle4, &texts::tourText4},
    {"insights", &texts::tourTitle5, &texts::tourText5},
}};

}  // namespace

// Page texts, icons and button labels keep the language and theme in force here, while setPage()
// reads both anew on each call. setPage(0) has to come last, since it touches the stack, the dots
// and all three buttons.
TourDialog::TourDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("tour"));
    const L l = currentL();
    const Theme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    pages_->setFixedSize(420, 250);
    for (const TourPage& p : kPages) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        v->addStretch(1);
        auto* icon = new QLabel(page);
        icon->setPixmap(materialIcon(QString::fromLatin1(p.icon), theme.scheme.primary).pixmap(56, 56));
        icon->setAlignment(Qt::AlignCenter);
        v->addWidget(icon);
        v->addSpacing(16);
        auto* title = plainLabel(l(*p.title), TextStyle::PageTitle, page);
        title->setObjectName(QStringLiteral("tourTitle"));
        QFont f = title->font();
        f.setWeight(QFont::ExtraBold);
        title->setFont(f);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        v->addWidget(title);
        v->addSpacing(10);
        auto* text = plainLabel(l(*p.text), page);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        v->addWidget(text);
        v->addStretch(1);
        pages_->addWidget(page);
    }
    column->addWidget(pages_);
    auto* dots = new QHBoxLayout;
    dots->setSpacing(6);  // the gap between dots is the layout's: a margin would eat the dot itself
    dots->addStretch(1);
    // One dot per page in table order: setPage() relies on the dot's position in dots_ being the
    // page's index. The labels belong to the dialog, and dots_ only points at them.
    for (size_t i = 0; i < kPages.size(); ++i) {
        auto* dot = new QLabel(this);
        dot->setObjectName(QStringLiteral("tourDot"));
        dot->setFixedHeight(8);
        dots->addWidget(dot);
        dots_.push_back(dot);
    }
    dots->addStretch(1);
    column->addLayout(dots);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    skip_ = makeButton(l(texts::tourSkip), ButtonVariant::Text, this);
    next_ = makeButton(l(texts::tourNext), ButtonVariant::Filled, this);
    go_ = makeButton(l(texts::tourGo), ButtonVariant::Filled, this);
    skip_->setObjectName(QStringLiteral("tourSkip"));
    next_->setObjectName(QStringLiteral("tourNext"));
    go_->setObjectName(QStringLiteral("tourGo"));
    buttons->addWidget(skip_);
    buttons->addWidget(next_);
    buttons->addWidget(go_);
    column->addLayout(buttons);
    // Skipping and reaching the end close the dialog the same way, so showTour() records the tour
    // as done in both cases.
    connect(skip_, &QPushButton::clicked, this, &QDialog::accept);
    connect(go_, &QPushButton::clicked, this, &QDialog::accept);
    connect(next_, &QPushButton::clicked, this, [this] { setPage(page() + 1); });
    setPage(0);
}

int TourDialog::page() const { return pages_->currentIndex(); }

// An index out of range is clamped: with five pages, 7 shows page 4 and -1 shows page 0. On the
// last page the skip and next buttons give way to the go button, which also takes the focus
// because the next button is hidden by then.
void TourDialog::setPage(int index) {
    index = qBound(0, index, int(kPages.size()) - 1);
    pages_->setCurrentIndex(index);
    setWindowTitle(currentL()(*kPages[size_t(index)].title));  // the window says which page it shows
    const bool last = index == int(kPages.size()) - 1;
    skip_->setVisible(!last);
    next_->setVisible(!last);
    go_->setVisible(last);
    const Theme& theme = currentTheme();
    for (int i = 0; i < int(dots_.size()); ++i) {
        const bool current = i == index;
        // The dots are 8 high with a radius of 4, so a width of 8 draws a circle and 18 a pill
        // that marks the current page.
        dots_[i]->setFixedWidth(current ? 18 : 8);
        dots_[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                    .arg((current ? theme.scheme.primary : theme.colors.border).name()));
    }
    (last ? go_ : next_)->setFocus();
}

QFuture<void> showTour(AppScope* scope, QWidget* context) {
    // Shared because the handler and its two continuations each hold it. If the dialog is
    // destroyed with its parent before it emits finished, the last holder goes too, and QPromise
    // cancels the future instead of leaving it pending.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* dialog = new TourDialog(context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppScope> guard(scope);
    // The future finishes only after the write has ended, well or badly, so a caller waiting on it
    // can read the setting afterwards. With the scope already gone there is nowhere to write, and
    // it finishes at once.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, guard](int) {
        if (!guard) {
            promise->finish();
            return;
        }
        // A failed write is not reported: the tour is offered again at the next run.
        continueOn(guard.data(), guard->db().setSetting(QStringLiteral("tour_done"), QStringLiteral("1")))
            .then([promise] { promise->finish(); })
            .onFailed([promise] { promise->finish(); });
    });
    dialog->open();
    return promise->future();
}

// The feed address is read once, here: a setting changed later does not reach a source already
// made. The returned function holds a bare pointer to the network manager, so it must not be
// called after `owner` is destroyed.
ReleaseNotesSource updateFeedNotes(AppScope* scope, QObject* owner) {
    auto* http = new QNetworkAccessManager(owner);
    // An absent setting is passed on as nullopt, which keeps it distinct from one stored as an
    // empty string.
    const std::optional<QString> feedSetting =
        scope->settingsMap().contains(kUpdateFeedSetting) ? std::optional<QString>(scope->setting(kUpdateFeedSetting))
                                                          : std::nullopt;
    const QUrl feed = updateFeedUrl(feedSetting);
    return [http, feed] { return UpdateService(*http, feed).notes(); };
}

QFuture<void> checkWhatsNew(AppScope* scope, QWidget* context, const QString& version, ReleaseNotesSource notes) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<QWidget> shell(context);
    db::AppDatabase& db = scope->db();
    const QString key = QStringLiteral("last_version_seen");
    const auto done = [promise] { promise->finish(); };
    // The old value is read before it is overwritten, within one database job, and handed on as
    // the result.
    QFuture<std::optional<QString>> seen = db.run([key, version](db::Session& s) {
        const std::optional<QString> previous = s.setting(key);
        s.setSetting(key, version);  // written on every check, before anything is shown
        return previous;
    });
    continueOn(context, std::move(seen))
        .then([=](const std::optional<QString>& previous) {
            // With nothing recorded before, the version is only stored and no dialog appears. The
            // test is for difference, not order, so going from 1.5 back to 1.4 shows the dialog as
            // well.
            if (!previous || *previous == version || !shell) return done();
            QFuture<QMap<QString, QString>> asked;
            try {
                // Without a source, or when it throws, `asked` stays default-constructed, and the
                // validity check below opens the dialog without a note.
                asked = notes ? notes() : QFuture<QMap<QString, QString>>();
            } catch (...) {
            }
            const auto show = [=](const QString& note) {
                // Checked again because the window may have closed while the notes were being
                // fetched.
                if (!shell) return done();
                const L l = currentL();
                auto* dialog = new QDialog(shell);
                dialog->setObjectName(QStringLiteral("whatsNew"));
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setWindowTitle(l(texts::whatsNewPrefix) + version);
                auto* column = new QVBoxLayout(dialog);
                auto* head = new QHBoxLayout;
                auto* icon = new QLabel(dialog);
                icon->setPixmap(materialIcon(QStringLiteral("celebration"), currentTheme().scheme.primary)
                                    .pixmap(32, 32));
                head->addWidget(icon);
                auto* title = plainLabel(l(texts::whatsNewPrefix) + isolate(version), TextStyle::Title, dialog);
                title->setObjectName(QStringLiteral("whatsNewTitle"));
                head->addWidget(title, 1);
                column->addLayout(head);
                if (!note.isEmpty()) {
                    auto* body = plainLabel(note, dialog);
                    body->setObjectName(QStringLiteral("whatsNewNote"));
                    body->setWordWrap(true);
                    body->setFixedWidth(420);
                    column->addWidget(body);
                }
                auto* close = makeButton(l(texts::close), ButtonVariant::Filled, dialog);
                close->setObjectName(QStringLiteral("whatsNewClose"));
                QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
                column->addWidget(close, 0, Qt::AlignRight);
                // Emitted for the close button and for Escape alike, so either one completes the
                // future.
                QObject::connect(dialog, &QDialog::finished, dialog, [done](int) { done(); });
                dialog->open();
            };
            if (!asked.isValid()) return show(QString());
            continueOn(shell.data(), asked)
                .then([show](const QMap<QString, QString>& byLang) {
                    const QString code = currentL().code();
                    // French stands in only when the language has no entry: notes in "fr" and "en"
                    // give "fr" for code "ar", while an entry that is present but empty stays
                    // empty. With neither, the dialog has just its heading and button.
                    show(byLang.value(code, byLang.value(QStringLiteral("fr"))));
                })
                .onFailed([show] { show(QString()); });
        })
        .onFailed([done] { done(); });
    return promise->future();
}

}  // namespace vantrel
