#include "app/root/frame_pages.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "core/db/app_database.h"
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

QWidget* makeOpeningPage(db::AppDatabase& db, QWidget* parent) {
    QWidget* page = makeLoadingPage(parent);
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    // Under the busy bar, hidden on every usual start: a shop owner facing a still window for a
    // minute would take the program for hung and kill it. As wide as the page, so that each line
    // wraps within it and keeps the height its lines need.
    auto* notice = new QWidget(page);
    notice->setObjectName(QStringLiteral("storeUpdatingNotice"));
    auto* lines = new QVBoxLayout(notice);
    lines->setContentsMargins(24, 16, 24, 0);
    auto* title = plainLabel(QString(), TextStyle::Title, notice);
    title->setObjectName(QStringLiteral("storeUpdating"));
    auto* help = plainLabel(QString(), TextStyle::BodySmall, notice);
    help->setObjectName(QStringLiteral("storeUpdatingHelp"));
    for (QLabel* line : {title, help}) {
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        lines->addWidget(line);
    }
    column->insertWidget(column->count() - 1, notice);
    notice->hide();
    const auto show = [notice, title, help, &db] {
        // In the language the program will start in: the store's own, read before its update
        // (the program shows the one of the last store opened, Arabic at a start, until then).
        const Lang lang = langFromCode(db.languageAtUpdate().value_or(QString()));
        const L l(lang);
        notice->setLayoutDirection(isRightToLeft(lang) ? Qt::RightToLeft : Qt::LeftToRight);
        title->setText(l(texts::storeUpdating));
        help->setText(l(texts::storeUpdatingHelp));
        notice->show();
    };
    QObject::connect(&db, &db::AppDatabase::updateStarted, notice, show);
    // Begun before this page was made (the signal already went by).
    if (db.updating()) show();
    return page;
}

}  // namespace vantrel
