#include "app/root/frame_pages.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "l10n/shell_texts.h"

namespace vantrel {

FramePages& framePages() {
    static FramePages pages;
    return pages;
}

QWidget* makeLoadingPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("loadingPage"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* bar = makeBusyBar(page);
    bar->setFixedWidth(160);
    column->addWidget(bar, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

QWidget* makeStoreErrorPage(const QString& filePath, const QString& reason, QWidget* parent) {
    const L l = currentL();
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("storeErrorPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(plainLabel(l(texts::storeOpenFailedTitle), TextStyle::PageTitle, page));
    auto* help = plainLabel(l(texts::storeOpenFailedHelp), page);
    help->setWordWrap(true);
    column->addWidget(help);
    column->addWidget(plainLabel(l(texts::storeFileLabel), TextStyle::FieldLabel, page));
    auto* path = plainLabel(filePath, page);
    path->setObjectName(QStringLiteral("storeErrorPath"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setLayoutDirection(Qt::LeftToRight);  // a path reads left to right in every language
    path->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    column->addWidget(path);
    auto* why = plainLabel(reason, TextStyle::BodySmall, page);
    why->setObjectName(QStringLiteral("storeErrorReason"));
    why->setWordWrap(true);
    why->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(why);
    column->addStretch(2);
    return page;
}

}  // namespace vantrel
