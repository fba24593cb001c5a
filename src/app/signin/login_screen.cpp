/*
 * Shows one card per user of the open store and leads from a clicked card to the dialog that asks
 * for that user's PIN or password. The user list in the scope drives the cards: they are thrown
 * away and built again when it changes, and also on a language change, because their role texts
 * are fixed when built. A click carries only the user's id, which is looked up again in the
 * current list before the dialog opens.
 */
#include "app/stores/store_picker_chip.h"
#include "app/signin/login_screen.h"

#include <QGridLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/signin/centred_column.h"
#include "app/signin/language_switch.h"
#include "app/signin/pin_dialog.h"
#include "app/signin/recover_dialog.h"
#include "app/theme/ui_language.h"
#include "app/users/role_names.h"
#include "app/users/screen_parts.h"
#include "app/widgets/brand_mark.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "l10n/user_texts.h"

namespace vantrel {

namespace {

constexpr int kCardWidth = 150;
// Three cards and two gaps take 3 * 150 + 2 * 12 = 474 pixels, which fits the 520-pixel column.
constexpr int kCardsPerRow = 3;

QToolButton* userCard(const db::User& user, const L& l, QWidget* parent) {
    // A tool button: the push buttons' style sheet fixes a height that a card must not have.
    auto* card = new QToolButton(parent);
    card->setObjectName(QStringLiteral("userCard"));
    card->setProperty("userId", user.id);
    // The selector names the card, so the border stays off the labels inside it; it matches only
    // while the object name is the same.
    card->setStyleSheet(QStringLiteral("QToolButton#userCard { border: 1px solid palette(mid); border-radius: 12px; }"));
    card->setFixedSize(kCardWidth, 130);
    auto* column = new QVBoxLayout(card);
    auto* badge = plainLabel(user.name.isEmpty() ? QString() : user.name.left(1).toUpper(), TextStyle::Title, card);
    badge->setObjectName(QStringLiteral("userBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(44, 44);
    // Half of the 44-pixel side, which makes the square badge a circle.
    badge->setStyleSheet(QStringLiteral("border-radius: 22px; background: palette(alternate-base);"));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto* name = plainLabel(QString(), card);
    name->setObjectName(QStringLiteral("userName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    // Measured after the bold font is set, since bold letters are wider. The card's width is
    // fixed, so cutting once to 150 - 16 = 134 pixels is enough.
    name->setText(name->fontMetrics().elidedText(user.name, Qt::ElideRight, kCardWidth - 16));
    column->addWidget(name);
    auto* role = plainLabel(roleLabel(l, user.role), TextStyle::BodySmall, card);
    role->setObjectName(QStringLiteral("userRole"));
    role->setAlignment(Qt::AlignCenter);
    column->addWidget(role);
    // Mouse events over the labels go to the card, so its whole surface acts as one button.
    for (QLabel* label : {badge, name, role}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

}  // namespace

LoginScreen::LoginScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("loginScreen"));
    QWidget* body = centredColumn(this, 520);
    // The cast holds because centredColumn gives the body a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(body->layout());
    column->setSpacing(16);
    column->addStretch(1);

    auto* header = new QHBoxLayout;
    header->addWidget(new BrandMark(44, body));
    // The name takes the room the mark and the switch leave, cut with an ellipsis at its own end
    // when it is longer: the switch keeps its three segments whole.
    company_ = new ElidedLabel(QString(), body);
    setTextStyle(company_, TextStyle::PageTitle);
    company_->setObjectName(QStringLiteral("loginCompany"));
    QFont heavy = company_->font();
    heavy.setWeight(QFont::Black);
    company_->setFont(heavy);
    // The name's own width is ignored, so a long one cannot widen the header.
    company_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(company_, 1);
    header->addWidget(new LanguageSwitch(scope_, body), 0);
    column->addLayout(header);
    column->addWidget(new StorePickerChip(scope_, body), 0, Qt::AlignLeading);

    column->addWidget(liveLabel(texts::chooseUser, TextStyle::Title, body));
    cardsBox_ = new QWidget(body);
    cards_ = new QGridLayout(cardsBox_);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(12);
    column->addWidget(cardsBox_);

    auto* forgot = makeButton(QString(), ButtonVariant::Text, body);
    setLiveText(forgot, texts::forgotPin);
    forgot->setObjectName(QStringLiteral("forgotPin"));
    column->addWidget(forgot, 0, Qt::AlignLeading);
    column->addStretch(2);
    connect(forgot, &QPushButton::clicked, this, [this] {
        auto* dialog = new RecoverDialog(scope_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });

    scope_->companyName().follow(this, [this](const QString& name) { company_->setText(name); });
    connect(&scope_->users(), &ObservableBase::changed, this, &LoginScreen::buildCards);
    // The connection reports later changes only; this call shows the users already there.
    buildCards();
}

void LoginScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    retranslate(this);
    buildCards();  // the role names
}

// Cards fill the grid row by row: the fifth user has i = 4, so row 1, column 1.
void LoginScreen::buildCards() {
    removeRows(cards_);
    const L l = currentL();
    int i = 0;
    for (const db::User& user : scope_->users().value()) {
        auto* card = userCard(user, l, cardsBox_);
        // Copied, because the click comes after the loop's reference is gone.
        const QString id = user.id;
        connect(card, &QToolButton::clicked, this, [this, id] { openPin(id); });
        cards_->addWidget(card, i / kCardsPerRow, i % kCardsPerRow, Qt::AlignLeading);
        ++i;
    }
}

// A user no longer in the list opens nothing. The record is copied, as the answer on password or
// PIN arrives later, when the list may have changed.
void LoginScreen::openPin(const QString& userId) {
    std::optional<db::User> user;
    for (const db::User& u : scope_->users().value())
        if (u.id == userId) user = u;
    if (!user) return;
    continueOn(this, scope_->userService().usesPassword(userId)).then([this, user = *user](bool password) {
        auto* dialog = new PinDialog(scope_, user, password, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

}  // namespace vantrel
