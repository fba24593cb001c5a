/*
 * Lets the user edit the happy hour and turns what the dialog holds into one setting text.
 * showHappyHourDialog() fills the widgets from the parsed setting or from defaults, and as the
 * dialog finishes its state goes through happyHourSettingValue() into a shared string. The
 * continuation that runs after closing reads that string, not the widgets, and writes it for a
 * save or a turn-off. Times travel as minutes since midnight and days as 1 for Monday to 7 for
 * Sunday.
 */
#include "modules/restaurant/happy_hour_dialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_check.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/services/happy_hour.h"
#include "core/services/signed_in.h"
#include "l10n/common_texts.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

namespace {
constexpr int kSaved = QDialog::Accepted;
// Has to differ from QDialog's own results, Rejected (0) and Accepted (1), so that the
// continuation can tell a turn-off from a cancel.
constexpr int kTurnedOff = 3;

// The hour wraps at 24 because QTime has no 24:00: 1140 gives 19:00, and 1440 gives 00:00 instead
// of an invalid time.
QTime timeOf(int minutes) { return QTime(minutes / 60 % 24, minutes % 60); }
int minutesOf(const QTime& t) { return t.hour() * 60 + t.minute(); }
}  // namespace

std::optional<QString> happyHourSettingValue(int fromMinutes, int toMinutes, std::vector<int> days,
                                             const QString& pctText) {
    // Blank is 0; a text the field refuses (no whole percentage, below 0, above 90 %) is said at
    // the field, never taken as 0 (which would turn the happy hour off without a word) nor held
    // at 90 while the field shows more.
    if (pctText.trimmed().isEmpty()) return QString();
    // Has to come before the next line, which dereferences the parsed rate without a check of its
    // own.
    if (wholeRateError(pctText, kMaxHappyHourPct)) return std::nullopt;
    // The parsed rate counts hundredths of a percent, so "20" is read as 2000 and becomes 20 here.
    const int pct = static_cast<int>(*parseRate(pctText) / 100);
    // std::unique drops only neighbouring duplicates, so the days are sorted first: {3, 1, 3}
    // becomes {1, 3, 3} and then {1, 3}.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (pct == 0 || days.empty()) return QString();
    HappyHour h;
    h.from = fromMinutes;
    h.to = toMinutes;
    h.pct = pct;
    h.days = std::move(days);
    return h.encode();
}

std::vector<QString> weekdayShortNames() {
    const QLocale locale;  // the view's language (applyLanguage sets the default)
    std::vector<QString> names;
    // QLocale numbers the days from 1 for Monday, so the name of day d ends up at index d - 1,
    // which the dialog relies on.
    for (int d = 1; d <= 7; ++d) names.push_back(locale.dayName(d, QLocale::ShortFormat));
    return names;
}

// Runs in two stages: the finished handler collects the value while the widgets exist, then the
// continuation on openDialog() decides by the result code whether to write it. A failed write is
// shown as a toast and handled there.
QFuture<void> showHappyHourDialog(QWidget* context, AppScope* scope) {
    const std::optional<HappyHour> current = HappyHour::parse(scope->setting(happyHourSettingKey));
    HappyHour start;
    start.from = 17 * 60;
    start.to = 19 * 60;
    start.pct = 20;
    start.days = {1, 2, 3, 4, 5, 6, 7};
    // A stored happy hour replaces all the defaults together (17:00 to 19:00, 20 %, every day);
    // they are never mixed field by field.
    if (current) start = *current;

    QDialog* dialog = makeDialog(context, QStringLiteral("happyHourDialog"));
    dialog->setFixedWidth(420);
    auto* box = new QVBoxLayout(dialog);
    QLabel* heading = bindText(plainLabel(QString(), TextStyle::Title, dialog), texts::rest::happyHour);
    followLanguage(dialog, [dialog] { dialog->setWindowTitle(currentL()(texts::rest::happyHour)); });
    box->addWidget(heading);
    QLabel* explain = bindText(plainLabel(QString(), TextStyle::Body, dialog), texts::rest::happyHourExplain);
    explain->setWordWrap(true);
    box->addWidget(explain);

    auto* times = new QHBoxLayout;
    // Captures the locals by reference, which holds because it is called just twice, right below,
    // and is not kept after this function returns.
    auto timeBox = [&](const Text& label, int minutes, const QString& name) {
        auto* col = new QVBoxLayout;
        col->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), label));
        auto* edit = new QTimeEdit(dialog);
        edit->setObjectName(name);
        edit->setLocale(QLocale::c());  // plain digits and colon, without direction marks
        edit->setDisplayFormat(pickerFormat(QStringLiteral("HH:mm")));
        // Set once the format is fixed: a change of format re-reads the text shown in the old one.
        edit->setTime(timeOf(minutes));
        edit->setAlignment(Qt::AlignCenter);
        col->addWidget(edit);
        times->addLayout(col, 1);
        return edit;
    };
    QTimeEdit* from = timeBox(texts::rest::timeFrom, start.from, QStringLiteral("hhFrom"));
    QTimeEdit* to = timeBox(texts::rest::timeTo, start.to, QStringLiteral("hhTo"));
    box->addLayout(times);

    auto* chips = new QGridLayout;  // two rows: the names are long in some languages
    chips->setSpacing(6);
    std::vector<QPushButton*> dayChips;
    const std::vector<QString> names = weekdayShortNames();
    for (int d = 1; d <= 7; ++d) {
        QPushButton* chip = makeButton(names[d - 1], ButtonVariant::Outlined, dialog);
        chip->setObjectName(QStringLiteral("hhDay%1").arg(d));
        chip->setCheckable(true);
        // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter in
        // a field could toggle a day instead of saving.
        chip->setAutoDefault(false);
        chip->setChecked(std::find(start.days.begin(), start.days.end(), d) != start.days.end());
        // Four chips to a row: days 1 to 4 fill row 0, and days 5 to 7 take columns 0 to 2 of row
        // 1.
        chips->addWidget(chip, (d - 1) / 4, (d - 1) % 4);
        dayChips.push_back(chip);
    }
    box->addLayout(chips);
    // The days' names are the view's language's; the days chosen stay chosen.
    followLanguage(dialog, [dayChips] {
        // Only the texts are replaced; chip and name share the index d, where 0 is Monday, so the
        // order of dayChips must stay that of the week.
        const std::vector<QString> names = weekdayShortNames();
        for (size_t d = 0; d < dayChips.size(); ++d) dayChips[d]->setText(names[d]);
    });

    box->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::rest::discountPct));
    auto* pct = new QLineEdit(QString::number(start.pct), dialog);
    pct->setObjectName(QStringLiteral("hhPct"));
    pct->setInputMethodHints(Qt::ImhDigitsOnly);
    keepLeftToRight(pct);
    box->addWidget(pct);
    box->addWidget(new FieldCheck(pct, [](const QString& text) { return wholeRateError(text, kMaxHappyHourPct); }, dialog));

    QPushButton* off = nullptr;
    // There is something to turn off only if the stored setting parsed; otherwise off stays null
    // and is passed on as such.
    if (current) {
        off = bindText(makeButton(QString(), ButtonVariant::Danger, dialog), texts::rest::turnOff);
        off->setObjectName(QStringLiteral("hhTurnOff"));
        off->setAutoDefault(false);
        // Closes with its own result code, which still emits finished, so the handler below runs
        // for this button too.
        QObject::connect(off, &QPushButton::clicked, dialog, [dialog] { dialog->done(kTurnedOff); });
    }
    addDialogButtons(dialog, box, texts::rest::save, off);

    // Read while the dialog still exists: it is deleted once closed.
    auto value = std::make_shared<QString>();
    // Captures by value, since it runs after this function has returned; the widget pointers are
    // still good because the dialog owns them.
    QObject::connect(dialog, &QDialog::finished, dialog, [=](int result) {
        std::vector<int> days;
        for (int d = 1; d <= 7; ++d)
            if (dayChips[d - 1]->isChecked()) days.push_back(d);
        // Turning off replaces the typed percentage by 0, which yields the empty text; an
        // unreadable entry in the field therefore cannot get in the way.
        const QString pctText = result == kTurnedOff ? QStringLiteral("0") : pct->text();
        // Saved only once the field reads (the dialog checks it as it accepts).
        *value = happyHourSettingValue(minutesOf(from->time()), minutesOf(to->time()), days, pctText)
                     .value_or(QString());
    });
    // The context widget may be deleted while the dialog is open or the write runs; the QPointer
    // then turns null instead of dangling.
    QPointer<QWidget> view(context);
    return continueOn(scope, openDialog(dialog))
        .then([scope, view, value](int result) -> QFuture<void> {
            // A cancelled dialog also passed through the finished handler and left a value behind,
            // so the result code, not the value, decides that nothing is written.
            if (result != kSaved && result != kTurnedOff) return QtFuture::makeReadyFuture();
            return continueOn(scope, setAskedSetting(scope->db(), happyHourSettingKey, *value))
                .onFailed([view] { failureToast(view, std::current_exception(), "happy hour"); })
                .future();
        })
        .future();
}

}  // namespace vantrel
