#include <QTimer>

#include "app/shell/app_shell.h"

#include "app/shortcuts/action_shortcuts.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QMouseEvent>
#include <QLinearGradient>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app/platform/platform_services.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/update_banner.h"
#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/brand_mark.h"
#include "app/widgets/elided_text.h"
#include "app/users/recovery_code_dialog.h"
#include "app/widgets/labels.h"
#include "core/module/vantrel_module.h"
#include "l10n/shell_texts.h"

namespace vantrel {

namespace {

const QStringList kFullWidthRoutes{QStringLiteral("/pos"), QStringLiteral("/tables"), QStringLiteral("/kitchen"),
                                   QStringLiteral("/dashboard")};

// A rail entry's icon: a 44 × 36 rounded box, filled with the primary colour when selected.
QIcon railIcon(const VantrelModule& m, bool selected) {
    const QColor primary = currentTheme().scheme.primary;
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pm(QSize(44, 36) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor box = primary;
    if (!selected) box.setAlphaF(0.12);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 44, 36), 12, 12);
    p.fillPath(path, box);
    const QColor glyph = selected ? currentTheme().scheme.onPrimary : primary;
    const QPixmap icon = materialIconPixmap(m.icon, 24, glyph, ratio,
                                            m.iconFilled ? IconStyle::Filled : IconStyle::Outlined);
    p.drawPixmap(QPointF(10, 6), icon);
    p.end();
    QIcon out;
    out.addPixmap(pm);
    return out;
}

// The company name under the logo: centred, on up to two lines, the second cut with an ellipsis
// at the end of the name's own reading order; the whole name is the tooltip when it is cut. It is
// a wrapping label: its height follows its width, and that height is the one of the lines it draws.
class CompanyNameLabel : public QLabel {
public:
    explicit CompanyNameLabel(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Its column asks at the column's width, wider than the label's own in a wide rail: the
        // lines are those of the width it is drawn in.
        width = std::min(width, maximumWidth());
        const QFontMetrics fm(font());
        const int lines = text().isEmpty() ? 1 : static_cast<int>(nameLines(text(), font(), width, 2).size());
        return fm.height() + (lines - 1) * fm.lineSpacing();
    }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        drawName(&p, rect(), Qt::AlignHCenter | Qt::AlignTop, text(), 2);
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) updateGeometry();
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            const QStringList lines = nameLines(text(), font(), width(), 2);
            const bool cut = !lines.isEmpty() && lines.last().endsWith(QChar(0x2026));
            setToolTip(cut ? text() : QString());
        }
        return QLabel::event(event);
    }
};

// A fade over the rail's cut edge, from transparent to the rail's background, with an arrow that
// scrolls toward the hidden entries.
class RailEdge : public QWidget {
public:
    RailEdge(bool down, QWidget* parent) : QWidget(parent), down_(down) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(28);
        hide();
    }

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const Theme& theme = currentTheme();
        QLinearGradient fade(0, down_ ? 0 : height(), 0, down_ ? height() : 0);
        QColor clear = theme.railBackground;
        clear.setAlphaF(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(0.55, theme.railBackground);
        fade.setColorAt(1, theme.railBackground);
        p.fillRect(rect(), fade);
        const qreal ratio = devicePixelRatioF();
        const QPixmap arrow = materialIconPixmap(down_ ? QStringLiteral("expand_more") : QStringLiteral("expand_less"),
                                                 22, theme.scheme.primary, ratio);
        p.drawPixmap(QPointF((width() - 22) / 2.0, down_ ? height() - 22 : 0), arrow);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (onClick && rect().contains(event->position().toPoint())) onClick();
    }

private:
    bool down_;
};

// The user's initial on the primary colour at 20 %, in the theme of the moment.
void paintAvatar(QLabel* avatar) {
    avatar->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 18px; font-weight: 700;")
                              .arg(cssColor(withOpacity(currentTheme().scheme.primary, 0.2))));
}

QToolButton* iconButton(const QString& icon, const Text& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setProperty("iconName", icon);  // drawn again in the new colour when the theme changes
    b->setIcon(materialIcon(icon, currentTheme().iconColor));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(currentL()(tip));
    b->setAutoRaise(true);
    return b;
}

constexpr int kMaxRailEntryWidth = 136;

int widestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A label too long for the widest rail entry, broken at the space that leaves its longer line
// the shortest.
QString twoLines(const QString& text, const QFontMetrics& fm) {
    QString best = text;
    int bestWidth = fm.horizontalAdvance(text);
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i > 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        const int width = std::max(fm.horizontalAdvance(text.left(i)), fm.horizontalAdvance(text.mid(i + 1)));
        if (width < bestWidth) {
            bestWidth = width;
            best = text.left(i) + QLatin1Char('\n') + text.mid(i + 1);
        }
    }
    return best;
}

QFont railEntryFont(QFont f) {
    f.setWeight(QFont::DemiBold);
    return f;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once; freed later, as it may be the button whose click led here.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace

AppShell::AppShell(AppScope* scope, Router* router, QWidget* parent)
    : QWidget(parent), scope_(scope), router_(router) {
    setObjectName(QStringLiteral("appShell"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The rail: head and entries scroll when the window is lower than they are, with a fade and an
    // arrow at each edge that hides entries; the foot stays in view below them.
    railArea_ = new QWidget(this);
    railArea_->setObjectName(QStringLiteral("shellRail"));
    railArea_->setProperty("navRail", true);
    railArea_->setAttribute(Qt::WA_StyledBackground);
    auto* railBox = new QVBoxLayout(railArea_);
    railBox->setContentsMargins(0, 0, 0, 0);
    railBox->setSpacing(0);
    railScroll_ = new QScrollArea(railArea_);
    railScroll_->setObjectName(QStringLiteral("shellRailScroll"));
    railScroll_->setWidgetResizable(true);
    railScroll_->setFrameShape(QFrame::NoFrame);
    railScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    railScroll_->viewport()->setAutoFillBackground(false);
    rail_ = new QWidget;
    rail_->setProperty("navRail", true);
    rail_->setAttribute(Qt::WA_StyledBackground);
    auto* railColumn = new QVBoxLayout(rail_);
    railColumn->setContentsMargins(8, 8, 8, 16);
    railColumn->setSpacing(6);
    auto* brand = new BrandMark(44, rail_);
    railColumn->addWidget(brand, 0, Qt::AlignHCenter);
    company_ = new CompanyNameLabel(rail_);
    company_->setObjectName(QStringLiteral("companyName"));
    company_->setFixedWidth(88);
    QFont cf = company_->font();
    cf.setPixelSize(scaledPx(11));
    cf.setWeight(QFont::DemiBold);
    company_->setFont(cf);
    railColumn->addWidget(company_, 0, Qt::AlignHCenter);
    railColumn->addSpacing(8);
    auto* search = iconButton(QStringLiteral("search"), texts::searchEverything, rail_);
    search->setObjectName(QStringLiteral("searchButton"));
    connect(search, &QToolButton::clicked, this, &AppShell::searchRequested);
    railColumn->addWidget(search, 0, Qt::AlignHCenter);
    auto* notices = iconButton(QStringLiteral("notifications"), texts::notifications, rail_);
    notices->setObjectName(QStringLiteral("noticesButton"));
    connect(notices, &QToolButton::clicked, this, &AppShell::noticesRequested);
    railColumn->addWidget(notices, 0, Qt::AlignHCenter);
    railColumn->addSpacing(16);
    railEntries_ = new QVBoxLayout;
    railEntries_->setSpacing(4);
    railColumn->addLayout(railEntries_);
    railColumn->addStretch(1);
    railScroll_->setWidget(rail_);
    railBox->addWidget(railScroll_, 1);

    railFoot_ = new QWidget(railArea_);
    railFoot_->setObjectName(QStringLiteral("railFoot"));
    auto* footColumn = new QVBoxLayout(railFoot_);
    footColumn->setContentsMargins(8, 8, 8, 16);
    footColumn->setSpacing(6);
    avatar_ = plainLabel(QStringLiteral("?"), railFoot_);
    avatar_->setObjectName(QStringLiteral("avatar"));
    avatar_->setFixedSize(36, 36);
    avatar_->setAlignment(Qt::AlignCenter);
    paintAvatar(avatar_);
    footColumn->addWidget(avatar_, 0, Qt::AlignHCenter);
    fullScreenButton_ = iconButton(QStringLiteral("fullscreen"), texts::fullScreenF11, railFoot_);
    fullScreenButton_->setObjectName(QStringLiteral("fullScreenButton"));
    connect(fullScreenButton_, &QToolButton::clicked, this, [this] { scope_->platform().toggleFullScreen(); });
    footColumn->addWidget(fullScreenButton_, 0, Qt::AlignHCenter);
    auto* out = iconButton(QStringLiteral("logout"), texts::switchUser, railFoot_);
    out->setObjectName(QStringLiteral("switchUserButton"));
    connect(out, &QToolButton::clicked, this, &AppShell::signOut);
    footColumn->addWidget(out, 0, Qt::AlignHCenter);
    railBox->addWidget(railFoot_);

    auto* above = new RailEdge(false, railScroll_);
    above->setObjectName(QStringLiteral("railMoreAbove"));
    auto* below = new RailEdge(true, railScroll_);
    below->setObjectName(QStringLiteral("railMoreBelow"));
    moreAbove_ = above;
    moreBelow_ = below;
    QScrollBar* bar = railScroll_->verticalScrollBar();
    for (RailEdge* edge : {above, below}) {
        edge->onClick = [bar, down = edge == below] {
            bar->setValue(bar->value() + (down ? 1 : -1) * std::max(bar->pageStep() * 2 / 3, 72));
        };
    }
    connect(bar, &QScrollBar::valueChanged, this, &AppShell::placeRailEdges);
    connect(bar, &QScrollBar::rangeChanged, this, &AppShell::placeRailEdges);
    // The rail's height changes with its words, its fonts and the window: the chosen entry stays
    // in view through each (queued: the entries are placed once the range is known).
    connect(bar, &QScrollBar::rangeChanged, this, &AppShell::keepChosenEntryInView, Qt::QueuedConnection);
    railScroll_->viewport()->installEventFilter(this);
    styleRailScrollBar();
    outer->addWidget(railArea_);

    divider_ = makeDivider(this);
    divider_->setFixedWidth(1);
    divider_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    outer->addWidget(divider_);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new UpdateBanner(scope_->platform(), this);
    banner_->setVisible(false);
    column->addWidget(banner_);
    scope_->update().follow(banner_, [this](const std::optional<AppUpdate>& update) { banner_->setUpdate(update); });
    contentHost_ = new QWidget(this);
    contentHost_->setObjectName(QStringLiteral("shellContent"));
    contentLayout_ = new QHBoxLayout(contentHost_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);
    column->addWidget(contentHost_, 1);
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("shellBottomBar"));
    bar_->setProperty("navBar", true);
    bar_->setAttribute(Qt::WA_StyledBackground);
    new QHBoxLayout(bar_);
    column->addWidget(bar_);
    outer->addLayout(column, 1);

    connect(&scope_->activeModules(), &ObservableBase::changed, this, &AppShell::rebuild);
    connect(&scope_->companyName(), &ObservableBase::changed, this, &AppShell::updateHead);
    connect(&scope_->session(), &ObservableBase::changed, this, &AppShell::updateHead);
    qApp->installEventFilter(this);
    wide_ = width() >= kWideFrom;
    rebuild();
    // The recovery code made at first-run setup, shown once as soon as the shell is on screen.
    QTimer::singleShot(0, this, [this] { showPendingRecoveryCode(this, scope_); });
}

AppShell::~AppShell() { qApp->removeEventFilter(this); }

const std::vector<const VantrelModule*>& AppShell::modules() const { return scope_->activeModules().value(); }

int AppShell::selectedIndex() const {
    const auto& mods = modules();
    for (int i = 0; i < int(mods.size()); ++i) {
        if (location_.startsWith(mods[i]->route)) return i;
    }
    return 0;
}

QString AppShell::avatarText(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

void AppShell::setPage(const QString& location, QWidget* page) {
    location_ = location;
    if (page_) page_->deleteLater();
    page_ = page;
    placePage();
    rebuildRail();
    rebuildBar();
}

void AppShell::placePage() {
    while (contentLayout_->count() > 0) delete contentLayout_->takeAt(0);
    if (!page_) return;
    page_->setParent(contentHost_);
    const bool fullWidth = std::any_of(kFullWidthRoutes.begin(), kFullWidthRoutes.end(),
                                       [&](const QString& r) { return location_.startsWith(r); });
    page_->setMaximumWidth(wide_ && !fullWidth ? kMaxContentWidth : QWIDGETSIZE_MAX);
    contentLayout_->addStretch(0);
    contentLayout_->addWidget(page_, 1);
    contentLayout_->addStretch(0);
    page_->show();
}

void AppShell::styleRailScrollBar() {
    // Thin and in the theme's colours: a grey system bar at the far edge reads as nothing to a new user.
    const Theme& theme = currentTheme();
    railScroll_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(withOpacity(theme.scheme.primary, 0.45).name(QColor::HexArgb)));
}

void AppShell::placeRailEdges() {
    if (!railScroll_) return;
    const QScrollBar* bar = railScroll_->verticalScrollBar();
    const QRect view = railScroll_->viewport()->geometry();
    const int width = view.width();
    moreAbove_->setGeometry(view.left(), view.top(), width, moreAbove_->height());
    moreBelow_->setGeometry(view.left(), view.bottom() + 1 - moreBelow_->height(), width, moreBelow_->height());
    moreAbove_->setVisible(bar->value() > bar->minimum());
    moreBelow_->setVisible(bar->value() < bar->maximum());
    moreAbove_->raise();
    moreBelow_->raise();
}

void AppShell::rebuild() {
    railArea_->setVisible(wide_);
    divider_->setVisible(wide_);
    bar_->setVisible(!wide_);
    updateHead();
    placePage();
    rebuildRail();
    rebuildBar();
}

void AppShell::updateHead() {
    company_->setText(scope_->companyName().value());
    const auto& user = scope_->session().value();
    avatar_->setText(avatarText(user ? user->name : QString()));
    fullScreenButton_->setVisible(scope_->platform().fullScreenAvailable());
}

void AppShell::rebuildRail() {
    clearLayout(railEntries_);
    if (!wide_) return;
    const L l = currentL();
    const int selected = selectedIndex();
    const auto& mods = modules();
    for (int i = 0; i < int(mods.size()); ++i) {
        const VantrelModule* m = mods[i];
        auto* b = new QToolButton(rail_);
        b->setObjectName(QStringLiteral("rail_") + m->id);
        b->setProperty("navItem", true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setChecked(i == selected);
        b->setIcon(railIcon(*m, i == selected));
        // The box is filled while the entry is the chosen one, whoever changes its state.
        connect(b, &QToolButton::toggled, b, [b, m](bool on) { b->setIcon(railIcon(*m, on)); });
        b->setIconSize(QSize(44, 36));
        b->setText(m->titleIn(l));
        b->setMinimumWidth(88);
        b->setFont(railEntryFont(b->font()));
        const QString route = m->route;
        connect(b, &QToolButton::clicked, this, [this, route] { router_->go(route); });
        railEntries_->addWidget(b, 0, Qt::AlignHCenter);
    }
    // Every entry as wide as the longest label wants, as the button measures it with the style's
    // padding, at the selected entry's heavier weight so that choosing an entry cuts nothing
    // ("Caisse du jour"). Within reason: a label still wider (a large text size) takes two lines.
    std::vector<QToolButton*> entries;
    for (int i = 0; i < railEntries_->count(); ++i)
        if (auto* b = qobject_cast<QToolButton*>(railEntries_->itemAt(i)->widget())) entries.push_back(b);
    const auto wanted = [](QToolButton* b) {
        b->ensurePolished();
        const QString text = b->text();
        QFont heaviest = b->font();
        heaviest.setWeight(std::max(heaviest.weight(), QFont::ExtraBold));
        const int extra = std::max(0, widestLine(QFontMetrics(heaviest), text) - widestLine(b->fontMetrics(), text));
        return b->sizeHint().width() + extra;
    };
    int entryWidth = 88;
    for (QToolButton* b : entries) {
        if (wanted(b) > kMaxRailEntryWidth) b->setText(twoLines(b->text(), b->fontMetrics()));
        entryWidth = std::max(entryWidth, std::min(wanted(b), kMaxRailEntryWidth));
    }
    for (QToolButton* b : entries) b->setFixedWidth(entryWidth);
    // The rail is as wide as its entries plus their margins and the thin scroll bar, whether or
    // not the bar shows, so nothing moves when it comes.
    railArea_->setFixedWidth(entryWidth + 16 + 6);
    // Tall enough for every entry, head and foot (the foot stays in view below); the scrolling
    // part scrolls when the window is lower.
    rail_->setMinimumHeight(std::max(0, int(mods.size()) * 72 + 360 - railFoot_->sizeHint().height()));
    placeRailEdges();
    // Rebuilt entries stand elsewhere (another language, another text size): once they are laid
    // out, the chosen one is brought into view, also when the rail's height stayed the same.
    QTimer::singleShot(0, this, &AppShell::keepChosenEntryInView);
}

void AppShell::keepChosenEntryInView() {
    if (!wide_ || railEntries_ == nullptr) return;
    const int chosen = selectedIndex();
    if (chosen < 0 || chosen >= railEntries_->count()) return;
    // Clear of the fades over the rail's cut edges.
    if (QWidget* entry = railEntries_->itemAt(chosen)->widget()) railScroll_->ensureWidgetVisible(entry, 0, 32);
}

void AppShell::rebuildBar() {
    QLayout* row = bar_->layout();
    clearLayout(row);
    if (wide_) return;
    const L l = currentL();
    const auto& mods = modules();
    const bool more = mods.size() >= 6;
    const int shown = more ? 4 : int(mods.size());
    const int selected = selectedIndex();
    for (int i = 0; i < shown; ++i) {
        const VantrelModule* m = mods[i];
        auto* b = new QToolButton(bar_);
        b->setObjectName(QStringLiteral("bar_") + m->id);
        b->setProperty("navBarItem", true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setChecked(i == selected);
        b->setIcon(materialIcon(m->icon, QColor(), m->iconFilled ? IconStyle::Filled : IconStyle::Outlined));
        b->setText(m->titleIn(l));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const QString route = m->route;
        connect(b, &QToolButton::clicked, this, [this, route] { router_->go(route); });
        row->addWidget(b);
    }
    if (more) {
        auto* b = new QToolButton(bar_);
        b->setObjectName(QStringLiteral("bar_more"));
        b->setProperty("navBarItem", true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setChecked(selected >= shown);
        b->setIcon(materialIcon(QStringLiteral("more_horiz")));
        b->setText(QStringLiteral("…"));
        b->setToolTip(l(texts::moreModules));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, &AppShell::openMoreSheet);
        row->addWidget(b);
    }
}

void AppShell::openMoreSheet() {
    if (sheet_) return;
    const L l = currentL();
    sheet_ = new QDialog(window());
    sheet_->setObjectName(QStringLiteral("moreSheet"));
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    auto* area = new QScrollArea(sheet_);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    const auto add = [&](const QString& name, const QString& icon, const QString& text, std::function<void()> act) {
        auto* b = new QToolButton(list);
        b->setObjectName(name);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(materialIcon(icon));
        b->setText(text);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QDialog* sheet = sheet_;
        // Each entry closes the sheet first, then acts.
        connect(b, &QToolButton::clicked, this, [sheet, act = std::move(act)] {
            sheet->close();
            act();
        });
        column->addWidget(b);
    };
    const auto& mods = modules();
    for (size_t i = 4; i < mods.size(); ++i) {
        const QString route = mods[i]->route;
        add(QStringLiteral("sheet_") + mods[i]->id, mods[i]->icon, mods[i]->titleIn(l),
            [this, route] { router_->go(route); });
    }
    add(QStringLiteral("sheet_search"), QStringLiteral("search"), l(texts::searchEverything),
        [this] { emit searchRequested(); });
    add(QStringLiteral("sheet_notices"), QStringLiteral("notifications"), l(texts::notifications),
        [this] { emit noticesRequested(); });
    add(QStringLiteral("sheet_signout"), QStringLiteral("logout"), l(texts::signOut), [this] { signOut(); });
    column->addStretch(1);
    area->setWidget(list);
    auto* layout = new QVBoxLayout(sheet_);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->addWidget(area);
    // From the bottom of the window, at most 85 % of its height.
    const QRect frame = window()->geometry();
    const int height = std::min(int(frame.height() * 0.85), list->sizeHint().height() + 24);
    sheet_->setGeometry(frame.x(), frame.y() + frame.height() - height, frame.width(), height);
    sheet_->open();
}

void AppShell::signOut() {
    if (const auto& user = scope_->session().value()) {
        scope_->userEvents().log(QStringLiteral("sign_out"), user->id);  // not awaited
    }
    scope_->signOut();
}

void AppShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideFrom;
    if (wide != wide_) {
        wide_ = wide;
        rebuild();
    }
}

void AppShell::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        if (event->type() == QEvent::PaletteChange) styleRailScrollBar();
        rebuildRail();
        rebuildBar();
    }
    if (event->type() == QEvent::PaletteChange) {
        for (QToolButton* b : findChildren<QToolButton*>()) {
            const QString icon = b->property("iconName").toString();
            if (!icon.isEmpty()) b->setIcon(materialIcon(icon, currentTheme().iconColor));
        }
        paintAvatar(avatar_);
    }
    QWidget::changeEvent(event);
}

bool AppShell::handleGlobalKey(QKeyEvent* key) {
    if (key->isAutoRepeat()) return false;
    // Not while a dialog or sheet is in front of the shell.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    QWidget* active = QApplication::activeWindow();
    if (active && active != window()) return false;
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // A handled press is recorded as the screens' shortcuts record theirs, so that nothing
    // above the screens acts on it again.
    if (key->key() == Qt::Key_K && mods == Qt::ControlModifier) {
        shortcut_keys::markHandled(key);
        emit searchRequested();
        return true;
    }
    if (key->key() == Qt::Key_F11 && mods == Qt::NoModifier) {
        shortcut_keys::markHandled(key);
        scope_->platform().toggleFullScreen();
        return true;
    }
    return false;
}

bool AppShell::eventFilter(QObject* watched, QEvent* event) {
    if (railScroll_ && watched == railScroll_->viewport() && event->type() == QEvent::Resize) placeRailEdges();
    if (event->type() == QEvent::KeyPress && isVisible() && watched->isWidgetType()) {
        if (handleGlobalKey(static_cast<QKeyEvent*>(event))) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vantrel
