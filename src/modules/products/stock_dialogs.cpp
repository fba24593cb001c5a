#include "modules/products/stock_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/field_end_sign.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_check.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/services/listed_products.h"
#include "core/services/service_errors.h"
#include "core/services/stock_rules.h"
#include "core/services/stock_service.h"
#include "l10n/common_texts.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/failure_texts.h"
#include "l10n/products_texts.h"

namespace vantrel {

namespace {

std::optional<QString> userOf(AppScope* scope) {
    if (const auto& u = scope->session().value()) return u->id;
    return std::nullopt;
}

// The "%" after the change typed: at the end of the field in the surrounding reading direction
// (right in French and English, left in Arabic, where the number stands at the right edge), the
// text kept clear of it, placed again whenever the field is shown, resized or turned around.
class PercentSign : public QObject {
public:
    explicit PercentSign(QLineEdit* field)
        : QObject(field), field_(field), sign_(new QLabel(QStringLiteral("%"), field)) {
        sign_->setObjectName(QStringLiteral("bulkPercentSign"));
        sign_->setAttribute(Qt::WA_TransparentForMouseEvents);
        field->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LanguageChange:
        case QEvent::ParentChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place() {
        // The field itself reads left to right; the side follows what surrounds it.
        const QWidget* around = field_->parentWidget();
        const Qt::LayoutDirection side = around ? around->layoutDirection() : QGuiApplication::layoutDirection();
        constexpr int kEdge = 10;
        placeAtFieldEnd(field_, sign_, side == Qt::RightToLeft, kEdge, kEdge + 4);
    }

    QLineEdit* field_;
    QLabel* sign_;
};

}  // namespace

std::optional<double> changePercentFromText(const QString& text) {
    // Written as a rate is ("5", "-10", "2,5 %"), with its sign and every decimal typed kept: a
    // change, not a rate, so it may be below 0 or above 100.
    if (!parseSignedPercent(text)) return std::nullopt;
    // What parseSignedPercent reads is its sign, digits and mark among blanks and a "%".
    QString number;
    for (QChar c : text) {
        if (c == QLatin1Char(',')) c = QLatin1Char('.');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digit || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')) number += c;
    }
    return number.toDouble();
}

QString pricesChangedText(const L& l, int n) {
    const QString count = qtyInText(int64_t{n} * 1000);  // "3 000", kept in order in Arabic too
    if (n == 1)
        return l.pick(QStringLiteral("تم تغيير سعر واحد"), count + QStringLiteral(" price changed"),
                      count + QStringLiteral(" prix modifié"));
    // Arabic says two of a thing with the word's own dual, and takes the word's form from the count.
    const QString arabic =
        n == 2 ? QStringLiteral("تم تغيير سعرين")
               : QStringLiteral("تم تغيير ") + count + QLatin1Char(' ') +
                     texts::cases::arabicCounted(n, QStringLiteral("سعر"), QStringLiteral("سعرًا"), QStringLiteral("أسعار"));
    return l.pick(arabic, count + QStringLiteral(" prices changed"), count + QStringLiteral(" prix modifiés"));
}

QFuture<void> showAdjustStock(QWidget* context, AppScope* scope, const ListedProduct& product, int64_t level) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("adjustStockDialog"));
    dialog->setWindowTitle(l(texts::prodAdjust));
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    auto* title = plainLabel(l(texts::prodAdjust) + QStringLiteral(" · ") + product.name, TextStyle::Title, dialog);
    title->setWordWrap(true);
    v->addWidget(title);
    // A quantity the store could not keep is said under the field and keeps the dialog open. A
    // count may be below 0: a shop sells what it has not recorded as received yet.
    auto* qtyField = new QuantityField(l(texts::prodActualQty), dialog);
    qtyField->setSigned(true);
    qtyField->setBound(fieldBounds::stockQuantity);
    QLineEdit* field = qtyField->edit();
    field->setObjectName(QStringLiteral("countedQty"));
    field->setText(formatQty(level));
    field->selectAll();
    v->addWidget(qtyField);
    addDialogButtons(dialog, v, texts::prodSave);
    dialog->setMinimumWidth(360);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<QWidget> guard(context);
    const QString id = product.id;
    QObject::connect(dialog, &QDialog::finished, dialog, [guard, scope, id, field, promise](int result) {
        const std::optional<int64_t> counted = parseQty(field->text());
        if (result != QDialog::Accepted || !counted || !guard) {
            promise->finish();
            return;
        }
        continueOn(guard, scope->shopService().adjustStock(id, *counted, userOf(scope)))
            .then([guard, promise] {
                if (guard) toast(guard, currentL()(texts::prodStockAdjusted));
                promise->finish();
            })
            .onFailed([guard, promise] {
                failureToast(guard, std::current_exception());
                promise->finish();
            });
    });
    dialog->open();
    field->setFocus();
    return promise->future();
}

QFuture<void> showBulkPrices(QWidget* context, AppScope* scope) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("bulkPriceDialog"));
    dialog->setWindowTitle(l(texts::prodBulk));
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    v->addWidget(plainLabel(l(texts::prodBulk), TextStyle::Title, dialog));
    v->addWidget(plainLabel(l(texts::prodCategory), TextStyle::FieldLabel, dialog));
    auto* category = new QComboBox(dialog);
    category->setObjectName(QStringLiteral("bulkCategory"));
    category->addItem(l(texts::prodAllCategories), QString());
    for (const db::ProductCategory& c : scope->categories().value()) category->addItem(c.name, c.id);
    v->addWidget(category);
    v->addWidget(plainLabel(l(texts::prodChangePercent), TextStyle::FieldLabel, dialog));
    auto* percent = new QLineEdit(dialog);
    percent->setObjectName(QStringLiteral("bulkPercent"));
    keepLeftToRight(percent);
    new PercentSign(percent);
    v->addWidget(percent);
    // The service's refusal of the change last confirmed (a product it would price beyond what the
    // product form takes), said under the field until the change, its category or rounding is
    // another one.
    struct Refused {
        QString product;
        int64_t price = 0;
    };
    auto refused = std::make_shared<std::optional<Refused>>();
    // A change that cannot be read, or that no price could take, is said under the field and keeps
    // the dialog open, instead of closing without a word.
    auto* check = new FieldCheck(
        percent,
        [refused](const QString& text) -> std::optional<QString> {
            const std::optional<double> pct = changePercentFromText(text);
            if (!pct) return currentL()(texts::enterValidNumber);
            if (!percentInMillionths(*pct)) return currentL()(texts::refusedPercentageOutOfRange);
            if (*refused)
                return texts::refusedPriceTooLarge(currentL(), (*refused)->product, moneyInText((*refused)->price),
                                                   moneyInText(fieldBounds::unitPrice));
            return std::nullopt;
        },
        dialog);
    v->addWidget(check);
    QObject::connect(percent, &QLineEdit::textChanged, check, [refused] { refused->reset(); });
    v->addWidget(plainLabel(l(texts::prodRoundTo), TextStyle::FieldLabel, dialog));
    auto* rounding = new QComboBox(dialog);
    rounding->setObjectName(QStringLiteral("bulkRounding"));
    rounding->addItem(l(texts::prodNoRounding), 0);
    for (int step : {5, 10, 50, 100}) rounding->addItem(QString::number(step) + QStringLiteral(" DA"), step);
    v->addWidget(rounding);
    QPushButton* ok = addDialogButtons(dialog, v, texts::confirm);
    dialog->setFixedWidth(380 + 48);
    for (QComboBox* box : {category, rounding}) {
        QObject::connect(box, &QComboBox::currentIndexChanged, check, [refused, check] {
            if (!*refused) return;
            refused->reset();
            check->validate();
        });
    }

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise] { promise->finish(); });
    // What the change did is said on the program's window, which outlives the dialog and the
    // screen: once confirmed, the change runs to its end and its words come whatever the user does
    // meanwhile (Escape, the window's close, another screen).
    QPointer<QWidget> host(context ? context->window() : nullptr);
    // Confirm makes the change while the dialog stays open: it closes once the prices changed, and
    // a change the service refuses is said under the field (another failure over the dialog),
    // nothing changed. A refusal still standing when the dialog is closed another way (Escape, the
    // window's close, a leave pressed as the answer came) is said again on the program's window:
    // the outcome of a Confirm never goes with the dialog unsaid.
    auto busy = std::make_shared<bool>(false);
    auto standing = std::make_shared<QString>();  // the words of the last refusal, until another change
    QObject::connect(percent, &QLineEdit::textChanged, dialog, [standing] { standing->clear(); });
    for (QComboBox* box : {category, rounding})
        QObject::connect(box, &QComboBox::currentIndexChanged, dialog, [standing] { standing->clear(); });
    QObject::connect(dialog, &QDialog::finished, dialog, [host, standing](int result) {
        if (result != QDialog::Accepted && host && !standing->isEmpty()) toast(host, *standing, true);
    });
    acceptThrough(dialog, [dialog, host, scope, category, percent, rounding, check, ok, refused, busy, standing] {
        if (*busy) return;
        const double pct = changePercentFromText(percent->text()).value_or(0);
        if (pct == 0 || !host) {
            dialog->done(QDialog::Accepted);
            return;
        }
        const QString cat = category->currentData().toString();
        const std::optional<QString> categoryId = cat.isEmpty() ? std::nullopt : std::optional<QString>(cat);
        const int64_t step = rounding->currentData().toInt();
        *busy = true;
        ok->setEnabled(false);
        // The dialog's own widgets are reached only while it is open.
        QPointer<QDialog> open(dialog);
        const auto settle = [open, ok, busy] {
            *busy = false;
            if (open) ok->setEnabled(true);
        };
        // The chain hangs on the shared state, which lives as long as the store is open, not on
        // the dialog.
        continueOn(scope, requirePermission(dialog, scope, Permission::changePrices))
            .then([scope, categoryId, step, pct](bool allowed) -> QFuture<std::optional<int>> {
                if (!allowed) return QtFuture::makeReadyFuture(std::optional<int>());
                std::optional<QString> user;
                if (const auto& u = scope->session().value()) user = u->id;
                return continueOn(&scope->db(), StockService(scope->db(), QString(), scope->clock())
                                                    .bulkPriceChange(categoryId, step, user, pct))
                    .then([](int n) { return std::optional<int>(n); });
            })
            .then([open, host, settle](std::optional<int> changed) {
                settle();
                if (host && changed) toast(host, pricesChangedText(currentL(), *changed));
                if (open) open->done(changed ? QDialog::Accepted : QDialog::Rejected);
            })
            .onFailed([open, host, check, percent, refused, settle, standing](const RefusedException& e) {
                settle();
                if (e.code() == Refusal::PriceTooLarge && e.figure()) {
                    const QString product = e.names().value(0);
                    const QString words = texts::refusedPriceTooLarge(currentL(), product, moneyInText(*e.figure()),
                                                                      moneyInText(fieldBounds::unitPrice));
                    if (open) {
                        *refused = Refused{product, *e.figure()};
                        check->validate();
                        percent->setFocus();
                        *standing = words;
                    } else if (host) {
                        toast(host, words, true);
                    }
                    return;
                }
                const QString words = failureMessage(currentL(), std::make_exception_ptr(e), "bulk price change");
                toast(open ? open.data() : host.data(), words, true);
                if (open) *standing = words;
            })
            .onFailed([open, host, settle, standing] {
                settle();
                const QString words = failureMessage(currentL(), std::current_exception(), "bulk price change");
                toast(open ? open.data() : host.data(), words, true);
                if (open) *standing = words;
            });
    });
    dialog->open();
    percent->setFocus();
    return promise->future();
}

}  // namespace vantrel
