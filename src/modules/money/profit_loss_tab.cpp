#include "modules/money/profit_loss_tab.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/dates/date_texts.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/scope/live_while_shown.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/figure_text.h"
#include "app/widgets/labels.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
#include "core/db/session_clock.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/services/money_service.h"
#include "l10n/money_texts.h"
#include "modules/money/money_live.h"

namespace vantrel {

namespace {

enum Column { MonthCol, SalesCol, MarginCol, ExpensesCol, SalariesCol, ProfitCol, ColumnCount };

// The side padding of the theme's table headings: each cell keeps it too, so that an amount ends
// under the end of its heading and the month stands clear of the card's edge.
constexpr int kCellPadding = 16;

// The month at the start of its cell, the amounts at the end, headings as their cells.
Qt::Alignment columnAlignment(int column) {
    return (column == MonthCol ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter;
}

// Draws each cell's background over the whole cell and its text inside the headings' padding.
class PaddedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* view = opt.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        const QRect room = opt.rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
        const Qt::Alignment alignment = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        painter->save();
        if (index.column() != MonthCol) {
            // An amount is never cut or elided: in a column too narrow it is set smaller, at the
            // size its digits in equal cells fit, and drawn so.
            painter->setFont(FigureText::fittedFont(opt.font, text, room.width()));
            painter->setPen(opt.palette.color(QPalette::Text));
            FigureText::paintTabular(painter, room, alignment, text);
        } else {
            const QString shown = QFontMetrics(opt.font).elidedText(text, opt.textElideMode, room.width());
            style->drawItemText(painter, room, int(alignment), opt.palette, true, shown, QPalette::Text);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kCellPadding, 0);
        if (index.column() != MonthCol) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            size.setWidth(static_cast<int>(std::ceil(FigureText::tabularWidth(opt.font, opt.text))) + 2 * kCellPadding + 1);
        }
        return size;
    }
};

}  // namespace

ProfitLossModel::ProfitLossModel(QObject* parent) : QAbstractTableModel(parent) {}

int64_t ProfitLossModel::netProfit(const MonthPL& m) {
    return checkedSub(checkedSub(checkedSub(m.netSales, m.cost), m.otherExpenses), m.salaries);
}

void ProfitLossModel::setMonths(const std::vector<MonthPL>& months) {
    std::vector<MonthPL> newest(months.rbegin(), months.rend());
    if (newest == months_) return;
    beginResetModel();
    months_ = std::move(newest);
    endResetModel();
}

void ProfitLossModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!months_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int ProfitLossModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(months_.size());
}

int ProfitLossModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ProfitLossModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MonthPL& m = months_[static_cast<size_t>(index.row())];
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Each cell reads left to right whatever the view's direction.
        switch (col) {
        case MonthCol:
            return isolate(shortMonthYearText(currentL(), m.month.toLocalTime().date()));
        case SalesCol:
            return isolate(formatMoney(m.netSales));
        case MarginCol:
            return isolate(formatMoney(checkedSub(m.netSales, m.cost)));
        case ExpensesCol:
            return isolate(formatMoney(m.otherExpenses));
        case SalariesCol:
            return isolate(formatMoney(m.salaries));
        case ProfitCol:
            return isolate(formatMoney(netProfit(m)));
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        // Amounts line up as numbers at the end of their cells.
        return QVariant(columnAlignment(col));
    case Qt::ForegroundRole:
        if (col == ProfitCol) return netProfit(m) < 0 ? appColors().danger : appColors().ok;
        return {};
    case Qt::FontRole:
        if (col == ProfitCol) {
            QFont f;
            f.setWeight(QFont::ExtraBold);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant ProfitLossModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // "Month" over the months at the start of the column, not at its end beside the next one.
    if (role == Qt::TextAlignmentRole) return QVariant(columnAlignment(section));
    if (role != Qt::DisplayRole) return {};
    const L l = currentL();
    static const Text* headings[] = {&texts::plMonth,    &texts::plNetSales,  &texts::plGrossMargin,
                                     &texts::plExpenses, &texts::plSalaries, &texts::plNetProfit};
    return section >= 0 && section < ColumnCount ? QVariant(l(*headings[section])) : QVariant();
}

ProfitLossTab::ProfitLossTab(AppScope* scope, QWidget* parent)
    : QWidget(parent), scope_(scope), model_(new ProfitLossModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("profitLoss"));
    table_->setModel(model_);
    table_->setItemDelegate(new PaddedCellDelegate(table_));
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Each column as wide as its heading and its amounts ask, the rest of the width shared; a
    // window narrower than all the headings shows the blocks instead.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(40);
    table_->viewport()->installEventFilter(this);
    layout->addWidget(table_);

    blocks_ = new QScrollArea(this);
    blocks_->setObjectName(QStringLiteral("profitLossBlocks"));
    blocks_->setWidgetResizable(true);
    blocks_->setFrameShape(QFrame::NoFrame);
    blocks_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    blocks_->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget(blocks_);
    blocks_->setWidget(page);
    blockList_ = new QVBoxLayout(page);
    blockList_->setContentsMargins(0, 0, 0, 24);
    blockList_->setSpacing(12);
    blocks_->hide();
    layout->addWidget(blocks_);
    // The table asks no width of the window: the blocks take over below what it needs.
    table_->setMinimumWidth(0);
    table_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);

    const auto followModel = [this] {
        rebuildBlocks();
        chooseView();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, followModel);
    connect(model_, &QAbstractItemModel::dataChanged, this, followModel);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, followModel);
    connect(model_, &QAbstractItemModel::modelReset, this, &ProfitLossTab::fitColumns);
    connect(model_, &QAbstractItemModel::dataChanged, this, &ProfitLossTab::fitColumns);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &ProfitLossTab::fitColumns);

    PlatformServices* platform = &scope_->platform();
    midnight_ = new MidnightTimer([platform] { return platform->now(); }, this);
    live_ = new LiveWhileShown(this, [this](QObject* holder) { startLive(holder); });
    // The twelve months end with the month of each run: a new day may be a new month.
    connect(midnight_, &MidnightTimer::midnight, live_, &LiveWhileShown::restart);
}

void ProfitLossTab::startLive(QObject* holder) {
    const QDateTime until = scope_->platform().now();
    MoneyService money(scope_->db(), scope_->deviceId(), scope_->clock());
    followMoney<std::vector<MonthPL>>(
        scope_->db(),
        db::onClock(scope_->clock(), [money, until](db::Session& s) mutable { return money.profitAndLossIn(s, until); }),
        holder,
        [this](const std::vector<MonthPL>& months) {
            model_->setMonths(months);
            loaded_ = true;
        });
}

void ProfitLossTab::fitColumns() {
    QHeaderView* header = table_->horizontalHeader();
    // What each column asks: its amounts whole at their size, and at the least its heading whole
    // (the month's column its months); amounts in a column given less are set smaller, whole.
    std::vector<int> full(ColumnCount);
    std::vector<int> least(ColumnCount);
    int fullSum = 0;
    int leastSum = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        // (one pixel more than the heading's hint: its text's advance is a fraction of a pixel wider)
        const int heading = header->sectionSizeHint(c) + 1;
        const int cells = static_cast<QAbstractItemView*>(table_)->sizeHintForColumn(c);
        full[size_t(c)] = std::max(heading, cells);
        least[size_t(c)] = c == MonthCol ? full[size_t(c)] : heading;
        fullSum += full[size_t(c)];
        leastSum += least[size_t(c)];
    }
    const int room = table_->viewport()->width();
    std::vector<int> widths = least;
    if (fullSum <= room) {
        const int extra = room - fullSum;
        for (int c = 0; c < ColumnCount; ++c)
            widths[size_t(c)] = full[size_t(c)] + extra / ColumnCount + (c < extra % ColumnCount ? 1 : 0);
    } else if (leastSum < room) {
        // Short of room for every amount at its size: what there is goes to each column in
        // proportion to what it lacks.
        const int64_t lacking = fullSum - leastSum;
        const int64_t extra = room - leastSum;
        for (int c = 0; c < ColumnCount; ++c)
            widths[size_t(c)] += static_cast<int>(int64_t(full[size_t(c)] - least[size_t(c)]) * extra / lacking);
    }
    for (int c = 0; c < ColumnCount; ++c) header->resizeSection(c, widths[size_t(c)]);
}

int ProfitLossTab::tableLeastWidth() const {
    const QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics fm(table_->font());
    int width = 2 * table_->frameWidth() + 4;
    for (int c = 0; c < ColumnCount; ++c) width += header->sectionSizeHint(c) + 1;
    int month = 0;
    for (int r = 0; r < model_->rowCount(); ++r)
        month = std::max(month, fm.horizontalAdvance(model_->data(model_->index(r, MonthCol), Qt::DisplayRole).toString()));
    // (the month's cell: its text, its padding and the item's own margins)
    return width + std::max(0, month + 2 * kCellPadding + 8 - header->sectionSizeHint(MonthCol) - 1);
}

void ProfitLossTab::chooseView() {
    const bool narrow = width() < tableLeastWidth();
    if (blocks_->isVisibleTo(this) == narrow && table_->isVisibleTo(this) == !narrow) return;
    table_->setVisible(!narrow);
    blocks_->setVisible(narrow);
}

void ProfitLossTab::rebuildBlocks() {
    while (QLayoutItem* item = blockList_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* page = blocks_->widget();
    for (int r = 0; r < model_->rowCount(); ++r) {
        auto* block = new Section(model_->data(model_->index(r, MonthCol), Qt::DisplayRole).toString(), page);
        block->setObjectName(QStringLiteral("profitLossMonth"));
        for (int c = SalesCol; c < ColumnCount; ++c) {
            const QModelIndex index = model_->index(r, c);
            // The amount beside its heading, or under it when both do not fit: whole.
            auto* line = new StartEndLayout(nullptr, 12, 2);
            auto* heading = plainLabel(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), block);
            heading->setWordWrap(true);
            auto* amount = new FigureText(model_->data(index, Qt::DisplayRole).toString(), block);
            if (const QVariant color = model_->data(index, Qt::ForegroundRole); color.isValid())
                amount->setColor(color.value<QColor>());
            if (const QVariant font = model_->data(index, Qt::FontRole); font.isValid()) {
                QFont f = amount->font();
                f.setWeight(font.value<QFont>().weight());
                amount->setFont(f);
            }
            line->addWidget(heading);
            line->addWidget(amount);
            block->contentLayout()->addLayout(line);
        }
        blockList_->addWidget(block);
    }
    blockList_->addStretch(1);
}

void ProfitLossTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseView();
}

bool ProfitLossTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QWidget::eventFilter(watched, event);
}

void ProfitLossTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) model_->retranslate();
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitColumns();
        chooseView();
    }
}

}  // namespace vantrel
