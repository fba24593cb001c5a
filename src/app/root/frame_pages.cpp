#include "app/root/frame_pages.h"

#include <QDebug>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "core/db/app_database.h"
#include "core/storage/storage_fault.h"
#include "l10n/shell_texts.h"
#include "l10n/storage_fault_texts.h"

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

namespace {

// The failure, for the log: its own words (SQLite's, the system's) are never shown to the user.
void logOpenFailure(const QString& filePath, const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning().noquote() << "the store" << filePath << "could not be opened:" << e.what();
    } catch (...) {
        qWarning().noquote() << "the store" << filePath << "could not be opened";
    }
}

}  // namespace

QWidget* makeStoreErrorPage(const QString& filePath, const std::exception_ptr& error, QWidget* parent) {
    const L l = currentL();
    logOpenFailure(filePath, error);
    // The cause in the user's words; one that cannot be told is left out (the help says what to try).
    const StorageFault fault = storageFaultOf(error);
    const QString reason = fault != StorageFault::Unknown ? texts::storeOpenCause(l, fault) : QString();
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
    why->setVisible(!reason.isEmpty());
    column->addWidget(why);
    column->addStretch(2);
    return page;
}

}  // namespace vantrel
