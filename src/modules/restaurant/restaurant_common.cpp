#include "modules/restaurant/restaurant_common.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "core/money/money_math.h"
#include "l10n/restaurant_texts.h"

namespace vantrel {

QString tableTitle(const L& l, const std::vector<db::DiningTable>& tables, const std::optional<QString>& tableId) {
    if (!tableId) return l(texts::rest::takeAway);
    for (const db::DiningTable& t : tables)
        if (t.id == *tableId) return t.name;
    return QString(QChar(0x2014));
}

int64_t minutesSince(const QDateTime& from, const QDateTime& now) {
    const int64_t micros = (now.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) * 1000;
    return micros / 60'000'000;  // C++ division truncates toward zero
}

QString minutesText(const L& l, int64_t minutes) { return QString::number(minutes) + l(texts::rest::minutesUnit); }

int64_t lineAmount(int64_t qty, int64_t unitPrice) {
    const int64_t product = checkedMul(qty, unitPrice);
    return (product + (product < 0 ? -500 : 500)) / 1000;
}

QString orderTitle(const L& l, const std::vector<db::DiningTable>& tables, const db::Order& order) {
    if (order.kind == db::orderKinds::delivery)
        return l(texts::rest::delivery) + QStringLiteral(" · ") + order.customerName.value_or(QString());
    return tableTitle(l, tables, order.tableId);
}

RestaurantService restaurantServiceOf(AppScope* scope) { return scope->restaurantService(); }

QTimer* startMinuteTick(QObject* owner, std::function<void()> tick) {
    auto* timer = new QTimer(owner);
    timer->setInterval(60'000);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(tick));
    timer->start();
    return timer;
}

void alignToLeadingSide(QLabel* label) {
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    label->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

QToolButton* stepButton(const QString& icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(materialIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(34, 34);
    b->setAutoRaise(true);
    b->setObjectName(QStringLiteral("stepButton"));
    return b;
}

const OpenOrder* findOrder(const std::vector<OpenOrder>& orders, const QString& id) {
    for (const OpenOrder& o : orders)
        if (o.order.id == id) return &o;
    return nullptr;
}

QString pickerFormat(const QString& format) {
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft) return format;
    static const QRegularExpression parts(QStringLiteral("([A-Za-z]+|[^A-Za-z]+)"));
    QStringList sections;
    for (auto it = parts.globalMatch(format); it.hasNext();) sections.prepend(it.next().captured(1));
    return sections.join(QString());
}

}  // namespace vantrel
