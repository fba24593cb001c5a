/*
 * Builds a fixed number of checkable buttons whose index in chips_ is also their id in an
 * exclusive group, so the group alone holds the selection. A click leaves through chosen, while
 * setCurrent moves the check without emitting it. Labels arrive after construction through
 * setTexts. Changes of text, font or theme all end in fitWidths, which sizes the chips first and
 * then the height of the whole area.
 */
#include "app/widgets/filter_chips.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"

namespace vantrel {

FilterChips::FilterChips(int count, QWidget* parent) : QScrollArea(parent), group_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("filterChips"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("filterChipRow"));
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    group_->setExclusive(true);
    for (int i = 0; i < count; ++i) {
        auto* chip = new QPushButton(row_);
        chip->setObjectName(QStringLiteral("filterChip%1").arg(i));
        chip->setProperty("chip", true);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::TabFocus);
        group_->addButton(chip, i);
        layout->addWidget(chip);
        chips_.push_back(chip);
    }
    // Takes the spare width of a wide row, so the chips stay together at the start instead of
    // stretching.
    layout->addStretch(1);
    setWidget(row_);
    if (count > 0) chips_.front()->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, &FilterChips::chosen);
    restyle();
}

// Gives -1 when there are no chips, as nothing is checked then.
int FilterChips::current() const { return group_->checkedId(); }

void FilterChips::setCurrent(int i) {
    if (i >= 0 && i < count()) chips_[static_cast<size_t>(i)]->setChecked(true);
}

void FilterChips::setTexts(const QStringList& texts) {
    // Surplus texts are ignored, and chips beyond the end of a shorter list keep their old text.
    for (int i = 0; i < count() && i < texts.size(); ++i) chips_[static_cast<size_t>(i)]->setText(texts[i]);
    fitWidths();
}

void FilterChips::fitWidths() {
    // Wide enough for the text in the weight the style sheet paints it with, in the font the
    // style sheet gives it (polished first: before that the chip still has the application's
    // font of the previous language or size).
    for (QPushButton* chip : chips_) {
        chip->ensurePolished();
        QFont bold = chip->font();
        bold.setWeight(QFont::Bold);
        // The 14 repeats the side padding in restyle, so change both together: a text 50 wide
        // gives 50 + 28 + 6 = 84.
        chip->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(chip->text()) + 2 * 14 + 6);
    }
    setFixedHeight(row_->sizeHint().height() + 4);
}

void FilterChips::restyle() {
    const auto& scheme = currentTheme().scheme;
    const AppColors& colors = appColors();
    // Set on the row rather than on this widget, whose own StyleChange would lead changeEvent back
    // into restyle. The checked fill is written as HexArgb because the plain colour name drops its
    // opacity.
    row_->setStyleSheet(QStringLiteral(
                            "QPushButton[chip=\"true\"] { min-height: 34px; border-radius: 17px; padding: 0px 14px; "
                            "font-weight: 600; color: %1; border: 1px solid %2; background-color: transparent; }"
                            "QPushButton[chip=\"true\"]:checked { color: %3; border-color: %3; "
                            "background-color: %4; }")
                            .arg(scheme.onSurfaceVariant.name(), colors.border.name(), scheme.primary.name(),
                                 withOpacity(scheme.primary, 0.14).name(QColor::HexArgb)));
    fitWidths();
}

void FilterChips::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
    if (event->type() == QEvent::FontChange) fitWidths();
    QScrollArea::changeEvent(event);
}

}  // namespace vantrel
