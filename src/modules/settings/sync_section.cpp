#include "modules/settings/sync_section.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/background/replication.h"
#include "app/background/sync_runner.h"
#include "app/background/sync_status_line.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/qr_view.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/display/address_rank.h"
#include "core/services/signed_in.h"
#include "core/sync/cursor_generation.h"
#include "core/sync/join_link.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "l10n/data_settings_texts.h"
#include "modules/settings/setting_controls.h"

namespace vantrel {

namespace {

using Writes = std::vector<std::pair<QString, QString>>;

// Writes the settings in their order in one transaction (after `first`, a step of the same
// transaction), then runs `then` (while the scope lives: the panel may be replaced meanwhile). A
// failed write is said as every click's is, then `notWritten` runs while `context` lives.
void writeSettings(QWidget* context, AppScope* scope, Writes writes, std::function<void()> then = {},
                   std::function<void(db::Session&)> first = {}, std::function<void()> notWritten = {}) {
    if (writes.empty()) return;
    QFuture<void> written = scope->db().transaction([&db = scope->db(), writes = std::move(writes),
                                                     first = std::move(first)](db::Session& s) {
        requireSignedIn(db);
        if (first) first(s);
        for (const auto& [key, value] : writes) s.setSetting(key, value);
    });
    watchClickWrite(context, scope, continueOn(scope, std::move(written)).then([then] {
        if (then) then();
    }),
                    std::move(notWritten), "sync settings");
}

QLabel* wrapped(const Text& text, QWidget* parent, TextStyle style = TextStyle::Body) {
    auto* label = liveLabel(text, style, parent);
    label->setWordWrap(true);
    return label;
}

// A selectable text written left to right in every language.
QLabel* codeText(const QString& text, int pointSize, double spacing, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(pointSize);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    label->setFont(f);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setLayoutDirection(Qt::LeftToRight);
    return label;
}

QLineEdit* capitalsField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    keepLeftToRight(field);
    // Typed in capitals, as shown on the other PC.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int at = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(at);
    });
    return field;
}

// A row holding the status line at the start and `button` at the end.
QHBoxLayout* statusRow(AppScope* scope, QPushButton* button, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(syncStatusLine(parent, scope), 1);
    row->addStretch(0);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setIcon(materialIcon(QStringLiteral("sync"), currentTheme().scheme.onPrimary));
    row->addWidget(button, 0, Qt::AlignTop);
    return row;
}

}  // namespace

std::function<QStringList()>& SyncSection::addressSource() {
    static std::function<QStringList()> source = [] { return sync::SyncServer::localAddresses(); };
    return source;
}

SyncSection::SyncSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("syncSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(wrapped(texts::syncIntro, this));

    struct Choice {
        const char* value;
        const char* name;
        const char* icon;
        const Text* text;
    };
    static const Choice choices[] = {
        {"", "syncRoleOff", "sync_disabled", &texts::syncOff},
        {"cloud", "syncRoleCloud", "cloud", &texts::syncOnline},
        {"hub", "syncRoleHub", "desktop_windows", &texts::syncHubRole},
        {"device", "syncRoleDevice", "smartphone", &texts::syncDeviceRole},
    };
    roles_ = new QButtonGroup(this);
    roles_->setExclusive(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const Choice& c : choices) {
        auto* b = makeButton(QString(), ButtonVariant::Outlined, this);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setProperty("role", QString::fromLatin1(c.value));
        b->setCheckable(true);
        b->setProperty("roleIcon", QString::fromLatin1(c.icon));
        setLiveText(b, *c.text);
        roles_->addButton(b);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] {
            setRole(b->property("role").toString());
            onSettings();  // the choice shows what is stored until the write arrives
        });
    }
    row->addStretch(1);
    column->addLayout(row);
    panelBox_ = new QVBoxLayout;
    panelBox_->setContentsMargins(0, 4, 0, 0);
    column->addLayout(panelBox_);

    connect(&scope_->settings(), &ObservableBase::changed, this, &SyncSection::onSettings);
    connect(&scope_->locale(), &ObservableBase::changed, this, [this] {
        panelKey_.clear();
        onSettings();
    });
    onSettings();
}

void SyncSection::setRole(const QString& role) {
    const SettingsMap& map = scope_->settingsMap();
    Writes writes;
    const bool noLetter = map.value(QStringLiteral("number_suffix")).isEmpty();
    // Online with a shop's code stored, a PC without a letter asks for B: the first sync with the
    // shop gives it that one when free, another otherwise; it numbers under none meanwhile.
    if (role == QLatin1String("cloud") && noLetter && !map.value(QStringLiteral("sync_shop")).isEmpty() &&
        !map.contains(QString::fromLatin1(db::kLetterAskedKey)))
        writes.emplace_back(QString::fromLatin1(db::kLetterAskedKey), QStringLiteral("B"));
    if (role == QLatin1String("hub") && map.value(QStringLiteral("sync_code")).isEmpty())
        writes.emplace_back(QStringLiteral("sync_code"), sync::SyncService::newPairingCode());
    // A client of the main PC without a letter takes none here: the main PC gives it one when it
    // answers (a letter written now would be numbered under before it is known to be free).
    writes.emplace_back(QStringLiteral("sync_role"), role);
    writeSettings(this, scope_, std::move(writes));
}

void SyncSection::onSettings() {
    const SettingsMap& map = scope_->settingsMap();
    QString role = map.value(QStringLiteral("sync_role"));
    if (role != QLatin1String("hub") && role != QLatin1String("device") && role != QLatin1String("cloud")) role.clear();
    for (QAbstractButton* b : roles_->buttons()) {
        const bool chosen = b->property("role").toString() == role;
        b->setChecked(chosen);
        auto* push = static_cast<QPushButton*>(b);
        setButtonVariant(push, chosen ? ButtonVariant::Filled : ButtonVariant::Outlined);
        push->setIcon(materialIcon(push->property("roleIcon").toString(),
                                   chosen ? currentTheme().scheme.onPrimary : QColor()));
    }
    // The client's fields do not follow the settings while shown; the other panels show what is
    // stored, so a new code or shop code rebuilds them.
    QString key = role;
    if (role == QLatin1String("hub")) key += QLatin1Char('|') + map.value(QStringLiteral("sync_code"));
    if (role == QLatin1String("cloud")) key += QLatin1Char('|') + map.value(QStringLiteral("sync_shop"));
    if (panel_ && key == panelKey_) return;
    panelKey_ = key;
    showPanel();
}

void SyncSection::showPanel() {
    if (panel_) {
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
    const QString role = panelKey_.section(QLatin1Char('|'), 0, 0);
    if (role == QLatin1String("hub")) panel_ = new _HubPanel(scope_, this);
    else if (role == QLatin1String("device")) panel_ = new _DevicePanel(scope_, this);
    else if (role == QLatin1String("cloud")) panel_ = new _CloudPanel(scope_, this);
    if (panel_) panelBox_->addWidget(panel_);
}

// --- main PC ---

_HubPanel::_HubPanel(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("hubPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* state = new QHBoxLayout;
    stateIcon_ = new QLabel(this);
    stateText_ = plainLabel(QString(), this);
    stateText_->setObjectName(QStringLiteral("hubState"));
    stateText_->setWordWrap(true);
    alignToReadingSide(stateText_);
    state->addWidget(stateIcon_, 0, Qt::AlignTop);
    state->addWidget(stateText_, 1);
    column->addLayout(state);

    column->addWidget(wrapped(texts::hubEnterAddress, this));
    const QStringList addresses = rankAddresses(SyncSection::addressSource()());
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (const QString& address : addresses) {
        auto* chip = codeText(address, 11, 0, this);
        chip->setObjectName(QStringLiteral("hubAddress"));
        chip->setContentsMargins(10, 4, 10, 4);
        chip->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 8px;").arg(currentTheme().colors.border.name()));
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);

    const QString code = scope_->setting(QStringLiteral("sync_code"));
    if (!addresses.isEmpty() && !code.isEmpty()) {
        sync::JoinLink link;
        link.hosts = addresses;
        link.code = code;
        auto* qrRow = new QHBoxLayout;
        qr_ = new QrView(link.encode(), 140, this);
        qr_->setObjectName(QStringLiteral("hubQr"));
        qrRow->addWidget(qr_, 0, Qt::AlignTop);
        qrRow->addWidget(wrapped(texts::hubScan, this, TextStyle::BodySmall), 1);
        column->addLayout(qrRow);
    }

    auto* codeRow = new QHBoxLayout;
    auto* codeLabel = plainLabel(currentL()(texts::syncPairingCode) + QStringLiteral(": "), this);
    codeRow->addWidget(codeLabel);
    auto* codeValue = codeText(code, 20, 4, this);
    codeValue->setObjectName(QStringLiteral("hubCode"));
    codeRow->addWidget(codeValue);
    codeRow->addStretch(1);
    auto* renew = makeButton(QString(), ButtonVariant::Outlined, this);
    renew->setObjectName(QStringLiteral("hubNewCode"));
    renew->setIcon(materialIcon(QStringLiteral("refresh")));
    setLiveText(renew, texts::syncNewCode);
    codeRow->addWidget(renew);
    column->addLayout(codeRow);
    column->addWidget(wrapped(texts::hubCodeHolders, this, TextStyle::BodySmall));
    column->addWidget(wrapped(texts::hubFirewall, this, TextStyle::BodySmall));
    column->addWidget(wrapped(texts::hubAway, this, TextStyle::BodySmall));

    connect(renew, &QPushButton::clicked, this, [this] {
        writeSettings(this, scope_, {{QStringLiteral("sync_code"), sync::SyncService::newPairingCode()}});
    });
    connect(&hubState(), &ObservableBase::changed, this, &_HubPanel::showState);
    showState();
}

void _HubPanel::showState() {
    const L l = currentL();
    const AppColors& colors = currentTheme().colors;
    const std::optional<QString>& state = hubState().value();
    const qreal dpr = devicePixelRatioF();
    if (state == QStringLiteral("ok")) {
        stateIcon_->setPixmap(materialIconPixmap(QStringLiteral("wifi_tethering"), 20, colors.ok, dpr));
        stateText_->setText(l(texts::hubWaiting));
    } else if (!state) {
        stateIcon_->setPixmap(materialIconPixmap(QStringLiteral("warning"), 20, colors.warning, dpr));
        stateText_->setText(QStringLiteral("…"));
    } else {
        stateIcon_->setPixmap(materialIconPixmap(QStringLiteral("warning"), 20, colors.warning, dpr));
        stateText_->setText(l(texts::hubCouldNotStart) + *state);
    }
}

// --- client ---

_DevicePanel::_DevicePanel(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("devicePanel"));
    const SettingsMap& s = scope_->settingsMap();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(liveLabel(texts::deviceAddress, TextStyle::FieldLabel, this));
    host_ = new QLineEdit(s.value(QStringLiteral("sync_host")), this);
    host_->setObjectName(QStringLiteral("deviceHost"));
    host_->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    keepLeftToRight(host_);
    column->addWidget(host_);

    auto* row = new QHBoxLayout;
    auto* codeColumn = new QVBoxLayout;
    codeColumn->addWidget(liveLabel(texts::syncPairingCode, TextStyle::FieldLabel, this));
    code_ = capitalsField("deviceCode", this);
    code_->setText(s.value(QStringLiteral("sync_code")));
    codeColumn->addWidget(code_);
    codeColumn->addStretch(1);
    row->addLayout(codeColumn, 1);
    auto* letterColumn = new QVBoxLayout;
    letterColumn->addWidget(liveLabel(texts::deviceLetter, TextStyle::FieldLabel, this));
    letter_ = capitalsField("deviceLetter", this);
    letter_->setMaxLength(2);
    letter_->setFixedWidth(110);
    // The letter this PC asked the main PC for while the answer is awaited; otherwise its letter;
    // without one, the letter it would ask for (B at first: the main PC gives another when B is
    // taken).
    const QString asked = QString::fromLatin1(db::kLetterAskedKey);
    letter_->setText(s.contains(asked)                                   ? s.value(asked)
                     : !s.value(QStringLiteral("number_suffix")).isEmpty() ? s.value(QStringLiteral("number_suffix"))
                     : s.contains(QStringLiteral("number_suffix"))       ? QString()
                                                                         : QStringLiteral("B"));
    letterColumn->addWidget(letter_);
    auto* help = liveLabel(texts::deviceLetterHelp, TextStyle::BodySmall, this);
    help->setWordWrap(true);
    help->setFixedWidth(110);
    letterColumn->addWidget(help);
    row->addLayout(letterColumn);
    column->addLayout(row);
    column->addWidget(wrapped(texts::hubAway, this, TextStyle::BodySmall));

    button_ = makeButton(QString(), ButtonVariant::Filled, this);
    button_->setObjectName(QStringLiteral("deviceConnect"));
    button_->setIcon(materialIcon(QStringLiteral("sync")));
    column->addLayout(statusRow(scope_, button_, this));

    connect(button_, &QPushButton::clicked, this, &_DevicePanel::_connect);
    // Enter in the address, the code or the letter writes them and connects, as the button does.
    for (QLineEdit* f : {host_, code_, letter_}) connect(f, &QLineEdit::returnPressed, this, &_DevicePanel::_connect);
    connect(&scope_->syncStatus(), &ObservableBase::changed, this, &_DevicePanel::showStatus);
    // The fields keep what the user types; but a letter replaced because another PC of the shop
    // uses it is shown, or the next "Sync now" would write the taken letter back.
    storedLetter_ = letter_->text();
    connect(&scope_->settings(), &ObservableBase::changed, this, [this] {
        const SettingsMap& map = scope_->settingsMap();
        // While a letter is asked, the field keeps it; the main PC's answer shows the one given.
        if (map.contains(QString::fromLatin1(db::kLetterAskedKey))) return;
        if (!map.contains(QStringLiteral("number_suffix"))) return;
        const QString stored = map.value(QStringLiteral("number_suffix"));
        if (stored == storedLetter_) return;
        if (letter_->text() == storedLetter_) letter_->setText(stored);
        storedLetter_ = stored;
    });
    showStatus();
}

void _DevicePanel::showStatus() {
    const SyncStatus& status = scope_->syncStatus().value();
    button_->setText(currentL()(status.lastSync ? texts::syncNowButton : texts::deviceConnect));
    button_->setEnabled(!status.busy && !writing_);
}

void _DevicePanel::_connect() {
    if (scope_->syncStatus().value().busy || writing_) return;
    writing_ = true;
    showStatus();
    QPointer<_DevicePanel> self(this);
    AppScope* scope = scope_;
    // The sync reads the settings from the store once they are written: it goes to the address
    // just typed, not to the one stored before.
    const QString letter = letter_->text().trimmed().toUpper();
    Writes writes = {{QStringLiteral("sync_host"), host_->text().trimmed()},
                     {QStringLiteral("sync_code"), code_->text().trimmed()}};
    // The letter typed is only asked of the main PC: this PC numbers under the letter it holds, or
    // under none, until the main PC answers with the letter it gives, which the field then shows.
    // Its own letter typed again asks for nothing.
    const QString held = scope_->setting(QStringLiteral("number_suffix"));
    const bool asks = held.isEmpty() || letter != held;
    if (asks) {
        writes.emplace_back(QString::fromLatin1(db::kLetterAskedKey), letter);
        storedLetter_ = letter_->text();
    }
    const auto noLongerAsked = [asks](db::Session& s) {
        if (!asks) s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" = ?"), {QString::fromLatin1(db::kLetterAskedKey)});
    };
    writeSettings(this, scope_, std::move(writes),
                  [self, scope] {
                      (void)syncWithStoredSettings(scope);
                      if (self) {
                          self->writing_ = false;
                          self->showStatus();
                      }
                  },
                  noLongerAsked,
                  [this] {
                      writing_ = false;  // not written: the button is usable again at once
                      showStatus();
                  });
    // A write that never ends leaves the button usable again too.
    QTimer::singleShot(5000, this, [this] {
        if (!writing_) return;
        writing_ = false;
        showStatus();
    });
}

// --- online ---

_CloudPanel::_CloudPanel(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("cloudPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString shop = scope_->setting(QStringLiteral("sync_shop"));
    const L l = currentL();

    if (shop.isEmpty()) {
        column->addWidget(wrapped(texts::cloudIntro, this));
        auto* create = makeButton(QString(), ButtonVariant::Filled, this);
        create->setObjectName(QStringLiteral("cloudCreate"));
        create->setIcon(materialIcon(QStringLiteral("link"), currentTheme().scheme.onPrimary));
        setLiveText(create, texts::cloudCreate);
        auto* createRow = new QHBoxLayout;
        createRow->addWidget(create);
        createRow->addStretch(1);
        column->addLayout(createRow);
        column->addWidget(wrapped(texts::cloudTypeIt, this));
        auto* row = new QHBoxLayout;
        field_ = capitalsField("cloudCode", this);
        field_->setPlaceholderText(QStringLiteral("VRL-XXXX-XXXX"));
        field_->setAccessibleName(l(texts::cloudShopCode));
        row->addWidget(field_, 1);
        auto* join = makeButton(QString(), ButtonVariant::Outlined, this);
        join->setObjectName(QStringLiteral("cloudJoin"));
        setLiveText(join, texts::cloudJoin);
        row->addWidget(join);
        column->addLayout(row);
        column->addWidget(syncStatusLine(this, scope_));
        connect(create, &QPushButton::clicked, this, [this] { _use(sync::SyncService::newShopCode(), true); });
        connect(join, &QPushButton::clicked, this, [this] { _use(field_->text(), false); });
        connect(field_, &QLineEdit::returnPressed, this, [this] { _use(field_->text(), false); });
        return;
    }

    column->addWidget(liveLabel(texts::cloudShopCode, TextStyle::Title, this));
    auto* codeRow = new QHBoxLayout;
    auto* code = codeText(shop, 18, 1, this);
    code->setObjectName(QStringLiteral("cloudShop"));
    codeRow->addWidget(code);
    auto* copy = new QPushButton(this);
    copy->setObjectName(QStringLiteral("cloudCopy"));
    copy->setIcon(materialIcon(QStringLiteral("content_copy")));
    copy->setToolTip(l(texts::cloudCopy));
    setButtonVariant(copy, ButtonVariant::Text);
    codeRow->addWidget(copy);
    codeRow->addStretch(1);
    column->addLayout(codeRow);
    column->addWidget(wrapped(texts::cloudKeepPrivate, this, TextStyle::BodySmall));
    sync::JoinLink link;
    link.shop = shop;
    auto* qrRow = new QHBoxLayout;
    auto* qr = new QrView(link.encode(), 140, this);
    qr->setObjectName(QStringLiteral("cloudQr"));
    qrRow->addWidget(qr, 0, Qt::AlignTop);
    qrRow->addWidget(wrapped(texts::hubScan, this, TextStyle::BodySmall), 1);
    column->addLayout(qrRow);
    syncButton_ = makeButton(QString(), ButtonVariant::Filled, this);
    syncButton_->setObjectName(QStringLiteral("cloudSyncNow"));
    syncButton_->setIcon(materialIcon(QStringLiteral("sync")));
    setLiveText(syncButton_, texts::syncNowButton);
    column->addLayout(statusRow(scope_, syncButton_, this));
    auto* stop = makeButton(QString(), ButtonVariant::Text, this);
    stop->setObjectName(QStringLiteral("cloudStop"));
    setLiveText(stop, texts::cloudStop);
    stop->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().colors.danger.name()));
    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(stop);
    stopRow->addStretch(1);
    column->addLayout(stopRow);

    connect(copy, &QPushButton::clicked, this, [this] {
        scope_->platform().copyText(scope_->setting(QStringLiteral("sync_shop")));
        toast(this, currentL()(texts::cloudCopied));
    });
    connect(syncButton_, &QPushButton::clicked, this, [this] { (void)scope_->syncNow(); });
    connect(stop, &QPushButton::clicked, this, [this] {
        continueOn(this, confirmDialog(this, texts::cloudStopQuestion(currentL()))).then([this](bool yes) {
            if (!yes) return;
            writeSettings(this, scope_, {{QStringLiteral("sync_shop"), QString()}, {QStringLiteral("sync_role"), QString()}});
        });
    });
    connect(&scope_->syncStatus(), &ObservableBase::changed, this, &_CloudPanel::showStatus);
    showStatus();
}

void _CloudPanel::showStatus() {
    if (syncButton_) syncButton_->setEnabled(!scope_->syncStatus().value().busy);
}

void _CloudPanel::_use(const QString& code, bool created) {
    if (!sync::SyncService::isUsableShopCode(code)) return;  // too short: ignored without a word
    Writes writes;
    // A PC joining without a letter asks for B, which its first sync with the shop gives it when
    // free (another otherwise): numbered under at once, B may already be another PC's.
    if (!created && scope_->setting(QStringLiteral("number_suffix")).isEmpty())
        writes.emplace_back(QString::fromLatin1(db::kLetterAskedKey), QStringLiteral("B"));
    writes.emplace_back(QStringLiteral("sync_shop"), code.trimmed().toUpper());
    AppScope* scope = scope_;
    // The panel is replaced once the code is stored: the sync is asked by the scope, not by it.
    // The cursors start over with the code, so that a sync of the previous code still under way
    // writes none of them back.
    writeSettings(this, scope_, std::move(writes), [scope] { (void)syncWithStoredSettings(scope); },
                  sync::startRelayCursorsOverIn);
}

}  // namespace vantrel
