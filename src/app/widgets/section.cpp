/*
 * Builds the card as one column: the title row, the content, then a stretch that takes the spare
 * height. The stretch has to stay the last item, because the fill setting finds it by position. An
 * empty title hides the whole title row, along with any widgets added to it.
 */
#include "app/widgets/section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/widgets/labels.h"

namespace vantrel {

Section::Section(const QString& title, QWidget* parent, int padding) : QFrame(parent) {
    setProperty("card", true);
    auto* outer = outer_ = new QVBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->setSpacing(12);
    headerRow_ = new QWidget(this);
    header_ = new QHBoxLayout(headerRow_);
    header_->setContentsMargins(0, 0, 0, 0);
    header_->setSpacing(8);
    title_ = plainLabel(title, TextStyle::Title, headerRow_);
    title_->setObjectName(QStringLiteral("sectionTitle"));
    // A long title goes on to a second line in a narrow card rather than widening it past its page.
    title_->setWordWrap(true);
    header_->addWidget(title_, 1);
    outer->addWidget(headerRow_);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(8);
    outer->addLayout(content_, 0);
    outer->addStretch(1);
    headerRow_->setVisible(!title.isEmpty());
}

void Section::setFillsHeight(bool fills) {
    outer_->setStretch(outer_->indexOf(content_), fills ? 1 : 0);
    // The two factors swap between 0 and 1, so the spare height goes either to the content or to
    // the trailing stretch.
    outer_->setStretch(outer_->count() - 1, fills ? 0 : 1);
}

QString Section::title() const { return title_->text(); }

void Section::setTitle(const QString& title) {
    title_->setText(title);
    headerRow_->setVisible(!title.isEmpty());
}

void Section::setContent(QWidget* child) {
    // Appends below what is already there, so a second call adds to the content rather than
    // replacing it.
    if (child != nullptr) content_->addWidget(child);
}

}  // namespace vantrel
