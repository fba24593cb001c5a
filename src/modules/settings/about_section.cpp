/*
 * Provides three separate widgets for a settings page: the version line with its update button, a
 * button that starts the guided tour, and a fixed list of integrations marked as coming soon. In
 * the first, the scope's update value decides what the one button does: with a usable address it
 * offers the download, otherwise it starts a check. refresh() derives the whole look from that
 * value, the feed setup and checking_, so the handlers change state first and then call it.
 */
#include "modules/settings/about_section.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/assist/guided_tour.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/labels.h"
#include "app/widgets/pill.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/settings_texts.h"
#include "modules/settings/setting_controls.h"

namespace vantrel {

namespace {

// The update's download address when there is one to offer.
std::optional<QUrl> downloadUrl(const std::optional<AppUpdate>& update) {
    // This one test decides both the look of the button and what a click does, so the two agree.
    // No update, an update without a windows address, a malformed address and a scheme other than
    // https, such as http, all give nullopt; strict parsing rejects a faulty address where Qt's
    // tolerant mode would try to repair it.
    if (!update || !update->windows) return std::nullopt;
    const QUrl url(*update->windows, QUrl::StrictMode);
    // The feed reader keeps only https: addresses; checked again where the browser is asked.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https")) return std::nullopt;
    return url;
}

}  // namespace

AboutSection::AboutSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("aboutSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    version_ = plainLabel(QString(), TextStyle::BodyLarge, this);
    version_->setObjectName(QStringLiteral("aboutVersion"));
    column->addWidget(version_);
    button_ = makeButton(QString(), ButtonVariant::Outlined, this);
    button_->setObjectName(QStringLiteral("updateButton"));
    column->addWidget(button_, 0, Qt::AlignLeading);
    notSetUp_ = liveLabel(texts::updatesNotSetUp, TextStyle::BodySmall, this);
    notSetUp_->setObjectName(QStringLiteral("updatesNotSetUp"));
    notSetUp_->setWordWrap(true);
    column->addWidget(notSetUp_);
    connect(button_, &QPushButton::clicked, this, [this] {
        // Decided at the click from the current update value and not from the caption, so the
        // button needs no second connection when its role changes.
        if (downloadUrl(scope_->update().value())) {
            download();
        } else {
            check();
        }
    });
    connect(&scope_->update(), &ObservableBase::changed, this, &AboutSection::refresh);
    connect(&scope_->settings(), &ObservableBase::changed, this, &AboutSection::refresh);
    refresh();
}

void AboutSection::refresh() {
    const L l = currentL();
    // Done on each refresh and not just once, because a change of language can turn the reading
    // direction.
    alignToReadingSide(version_);
    // The product's name isolated: the line then reads in the direction of the word "Version",
    // so that in Arabic the name, the word and its number follow each other from the right.
    version_->setText(isolateName(QStringLiteral("Vantrel")) + QStringLiteral(" · ") + l(texts::versionWord) +
                      QLatin1Char(' ') + isolate(AppScope::appVersion()));
    const std::optional<AppUpdate>& update = scope_->update().value();
    // Both branches set text, variant, icon, enabled state and visibility, since the button can go
    // from one role to the other and back; a property set in only one of them would linger. The
    // download is offered even when no feed is configured, because this branch returns before that
    // is asked.
    if (downloadUrl(update)) {
        button_->setText(l(texts::downloadWord) + QLatin1Char(' ') + isolate(update->version));
        setButtonVariant(button_, ButtonVariant::Filled);
        button_->setIcon(materialIcon(QStringLiteral("download"), currentTheme().scheme.onPrimary));
        button_->setEnabled(true);
        button_->setVisible(true);
        notSetUp_->setVisible(false);
        return;
    }
    const bool configured = scope_->updateFeedConfigured();
    button_->setText(l(texts::checkForUpdates));
    setButtonVariant(button_, ButtonVariant::Outlined);
    button_->setIcon(materialIcon(QStringLiteral("system_update")));
    // Disabled while a check runs. Whoever changes checking_ has to call refresh() afterwards, or
    // the button keeps its old state.
    button_->setEnabled(!checking_);
    button_->setVisible(configured);
    notSetUp_->setVisible(!configured);
}

void AboutSection::check() {
    // Keeps a second request from starting while one is under way, also when the call does not
    // come from the button.
    if (checking_) return;
    checking_ = true;
    refresh();
    continueOn(this, scope_->checkForUpdate())
        .then([this](const std::optional<AppUpdate>& found) {
            // Cleared before refresh() here and in the failure branch; the other way round the
            // button would stay disabled after the check.
            checking_ = false;
            // The button's new look comes from the scope's update value; found itself only decides
            // whether the message is shown.
            refresh();
            // A newer version shows itself (this button, the banner, the notice): no message.
            if (!found) toast(this, currentL()(texts::latestVersion));
        })
        .onFailed([this] {
            checking_ = false;
            refresh();
            toast(this, currentL()(texts::updateCheckFailed), true);
        });
}

void AboutSection::download() {
    // The address is read and tested again, so nothing happens if the offer has gone since the
    // button was drawn. The platform opens the address; this widget fetches nothing itself.
    if (const std::optional<QUrl> url = downloadUrl(scope_->update().value())) scope_->platform().openUrl(*url);
}

void AboutSection::changeEvent(QEvent* event) {
    // Covers the version line and the button, whose texts are put together in refresh(). The
    // notice below them gets no text there, as it was made with liveLabel().
    if (event->type() == QEvent::LanguageChange) refresh();
    QWidget::changeEvent(event);
}

TourButton::TourButton(AppScope* scope, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tour = makeButton(QString(), ButtonVariant::Text, this);
    tour->setObjectName(QStringLiteral("showTourAgain"));
    tour->setIcon(materialIcon(QStringLiteral("tour")));
    setLiveText(tour, texts::showTourAgain);
    column->addWidget(tour, 0, Qt::AlignLeading);
    // The click handler holds the bare scope pointer, so the scope has to outlive this widget.
    connect(tour, &QPushButton::clicked, this, [this, scope] { showTour(scope, this); });
}

// The list is the same for everyone, so the scope parameter has no name and is not used. The rows
// only inform: nothing in them is connected to an action.
IntegrationsList::IntegrationsList(AppScope*, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("integrationsList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Holds pointers to the text entries and not translated strings, so that each live label gets
    // the entry itself and not the wording of one language. A new integration needs just one more
    // pair here.
    const std::pair<const char*, const Text*> rows[] = {{"sms", &texts::integrationSms},
                                                        {"credit_card", &texts::integrationCard},
                                                        {"storefront", &texts::integrationShop},
                                                        {"local_shipping", &texts::integrationDelivery},
                                                        {"chat", &texts::integrationSocial}};
    const QColor muted = currentTheme().scheme.onSurfaceVariant;
    for (const auto& [icon, title] : rows) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("integrationRow"));
        row->setMinimumHeight(40);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 4, 2);
        line->setSpacing(12);
        auto* glyph = new QLabel(row);
        glyph->setPixmap(materialIconPixmap(QString::fromLatin1(icon), 22, muted, devicePixelRatioF()));
        line->addWidget(glyph);
        line->addWidget(liveLabel(*title, TextStyle::Body, row), 1);
        auto* soon = new Pill(currentL()(texts::comingSoon), currentTheme().scheme.outline, row);
        // This name is how changeEvent() finds the pills again; the two strings must stay the
        // same, or the pills keep their old language.
        soon->setObjectName(QStringLiteral("comingSoon"));
        line->addWidget(soon);
        column->addWidget(row);
    }
}

void IntegrationsList::changeEvent(QEvent* event) {
    // The pills are given a finished string when they are built, so they are looked up and set
    // again here, unlike the titles beside them.
    if (event->type() == QEvent::LanguageChange)
        for (Pill* soon : findChildren<Pill*>(QStringLiteral("comingSoon"))) soon->setText(currentL()(texts::comingSoon));
    QWidget::changeEvent(event);
}

}  // namespace vantrel
