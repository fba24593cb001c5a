#include "app/assist/notices_sheet.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/assist/notices_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/click_write.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "l10n/assist_texts.h"
#include "l10n/credit_note_list_texts.h"

namespace vantrel {

namespace {

// Keeps the badge in the button's top corner as the button resizes.
class BadgePlacer : public QObject {
public:
    BadgePlacer(QAbstractButton* button, QLabel* badge) : QObject(badge), button_(button), badge_(badge) {
        button->installEventFilter(this);
        place();
    }
    void place() {
        badge_->adjustSize();
        const int w = qMax(badge_->width(), badge_->height());
        badge_->resize(w, badge_->height());
        badge_->move(button_->width() - w, 0);
        badge_->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::Resize) place();
        return false;
    }

private:
    QAbstractButton* button_;
    QLabel* badge_;
};

}  // namespace

QLabel* attachNoticesBadge(QAbstractButton* button, AppScope* scope) {
    auto* badge = new QLabel(button);
    badge->setObjectName(QStringLiteral("noticesBadge"));
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    const ColorScheme& s = currentTheme().scheme;
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 0 4px; "
                                        "font-size: 10px; font-weight: 700; min-height: 16px; }")
                             .arg(s.error.name(), s.onError.name()));
    auto* placer = new BadgePlacer(button, badge);
    NoticesModel::of(scope).notices().follow(badge, [badge, placer](const std::vector<Notice>& list) {
        badge->setText(QString::number(list.size()));
        badge->setVisible(!list.empty());
        placer->place();
    });
    return badge;
}

NoticesSheet::NoticesSheet(AppScope* scope, QWidget* parent) : QDialog(parent), scope_(scope) {
    setObjectName(QStringLiteral("noticesSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* title = plainLabel(QString(), TextStyle::PageTitle, this);
    QFont f = title->font();
    f.setWeight(QFont::ExtraBold);
    title->setFont(f);
    column->addWidget(title);
    column->addSpacing(8);
    // However many notices there are, each keeps the height it needs and the sheet scrolls.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("noticesScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll_);
    body->setObjectName(QStringLiteral("noticesBody"));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(2);
    bodyColumn->addLayout(rows_);
    bodyColumn->addStretch(1);
    scroll_->setWidget(body);
    column->addWidget(scroll_, 1);
    NoticesModel::of(scope_).notices().follow(this, [this](const std::vector<Notice>&) { rebuild(); });
    // A new language: the title and every notice's sentence are read again, the chevrons turned.
    followLanguage(title, [this, title, first = true]() mutable {
        const QString text = currentL()(texts::notifications);
        setWindowTitle(text);
        title->setText(text);
        if (!first) rebuild();
        first = false;
    });
}

void NoticesSheet::place() {
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    // Rises from the bottom of the window, 16 px in from the sides and the bottom, as tall as its
    // notices up to most of the window (then they scroll).
    const QRect area = window->geometry();
    const int width = qMax(320, area.width() - 32);
    ensurePolished();  // measured in the style's fonts and paddings, as they will be shown
    const QMargins m = layout()->contentsMargins();
    QWidget* body = scroll_->widget();
    const int bodyWidth = width - m.left() - m.right();
    const int bodyHeight = body->layout()->hasHeightForWidth() ? body->layout()->totalHeightForWidth(bodyWidth)
                                                               : body->sizeHint().height();
    const int chrome = layout()->totalSizeHint().height() - scroll_->sizeHint().height();
    const int height = qMin(chrome + bodyHeight + 2, area.height() * 85 / 100);
    resize(width, height);
    move(area.left() + 16, area.bottom() - 16 - height);
    placed_ = true;
}

void NoticesSheet::rebuild() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const L l = currentL();
    const auto& list = NoticesModel::of(scope_).notices().value();
    if (list.empty()) {
        auto* good = plainLabel(l(texts::allGood), this);
        good->setObjectName(QStringLiteral("noticesAllGood"));
        good->setAlignment(Qt::AlignCenter);
        good->setContentsMargins(24, 24, 24, 24);
        rows_->addWidget(good);
        return;
    }
    const Theme& theme = currentTheme();
    for (const Notice& n : list) {
        auto* row = new QPushButton(this);
        row->setObjectName(QStringLiteral("notice_") + n.key.section(QLatin1Char(':'), 0, 0));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(44);
        // As tall as what it holds: a sentence on two lines, the buttons beside it (a push button
        // alone keeps the height of its own text).
        QSizePolicy grows(QSizePolicy::Preferred, QSizePolicy::Minimum);
        grows.setHeightForWidth(true);
        row->setSizePolicy(grows);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 8, 4);
        auto* icon = new QLabel(row);
        icon->setPixmap(materialIcon(n.icon, n.urgent ? theme.scheme.error : theme.iconColor).pixmap(22, 22));
        auto* text = plainLabel(noticeText(n, l), row);
        text->setObjectName(QStringLiteral("noticeText"));
        text->setWordWrap(true);  // a notice that names a table and two receipts runs long
        auto* chevron = new QLabel(row);
        chevron->setPixmap(materialIcon(l.rightToLeft() ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                                        theme.iconColor)
                               .pixmap(20, 20));
        for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(text), static_cast<QWidget*>(chevron)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(icon);
        h->addWidget(text, 1);
        // Cases of returns counted in one notice: its list, from the row or its button.
        const std::optional<ReturnCaseGroup> group = returnCaseGroupOf(n);
        if (group) {
            auto* open = makeButton(l(texts::openCaseList), ButtonVariant::Outlined, row);
            open->setObjectName(QStringLiteral("noticeOpenList"));
            open->setCursor(Qt::PointingHandCursor);
            connect(open, &QPushButton::clicked, this, [this, group] { openList(*group); });
            h->addWidget(open);
        }
        if (n.handleable) {
            // Once the refund is settled: the notice leaves this PC's list.
            auto* handled = new QPushButton(l(texts::noticeHandled), row);
            handled->setObjectName(QStringLiteral("noticeHandled"));
            handled->setProperty("variant", QStringLiteral("text"));  // fits the row's height
            handled->setCursor(Qt::PointingHandCursor);
            connect(handled, &QPushButton::clicked, this, [this, n] {
                watchClickWrite(this, scope_, NoticesModel::of(scope_).markHandled(n), {}, "marking a notice handled");
            });
            h->addWidget(handled);
        }
        h->addWidget(chevron);
        const QString route = n.route;
        connect(row, &QPushButton::clicked, this, [this, route, group] {
            if (group) {
                openList(*group);
                return;
            }
            accept();
            emit routeChosen(route);
        });
        rows_->addWidget(row);
    }
    // Measured again once the new rows are shown (a layout shows them on the next turn).
    if (placed_ && isVisible()) QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
}

void NoticesSheet::openList(ReturnCaseGroup group) {
    // Over the window the sheet rose from, which closes: the list takes its place.
    QWidget* context = parentWidget();
    accept();
    showReturnCases(scope_, group, context);
}

NoticesSheet* showNotices(AppScope* scope, QWidget* context) {
    auto* sheet = new NoticesSheet(scope, context);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->place();
    sheet->open();
    return sheet;
}

}  // namespace vantrel
