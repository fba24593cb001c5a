#include "app/widgets/page_host.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/theme/icons.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "l10n/common_texts.h"

namespace vantrel {

namespace {

const char* const kHostProperty = "vantrelHost";

// The page: a child of the window, kept over the whole of it as the window is resized.
class PageHost : public QWidget {
public:
    PageHost(QWidget* window, QWidget* page, const QString& title) : QWidget(window), window_(window) {
        setObjectName(QStringLiteral("pageHost"));
        setAutoFillBackground(true);
        setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(8, 8, 16, 8);
        back_ = new QToolButton(this);
        back_->setObjectName(QStringLiteral("pageBack"));
        back_->setIconSize(QSize(22, 22));
        back_->setAutoRaise(true);
        showBack();
        bar->addWidget(back_);
        title_ = plainLabel(title, TextStyle::Title, this);
        title_->setObjectName(QStringLiteral("hostTitle"));
        bar->addWidget(title_, 1);
        layout->addLayout(bar);
        page->setParent(this);
        page->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        layout->addWidget(page, 1);
        connect(back_, &QToolButton::clicked, this, [this] { finish(0); });
        window->installEventFilter(this);
        setGeometry(window->rect());
    }

    QFuture<int> open() {
        promise_.start();
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
        focusNextChild();
        return promise_.future();
    }

    void setTitle(const QString& title) { title_->setText(title); }

    void finish(int result) {
        if (finished_) return;
        finished_ = true;
        hide();
        if (whenClosed_) std::exchange(whenClosed_, {})();
        promise_.addResult(result);
        promise_.finish();
        deleteLater();
    }

    ~PageHost() override {
        if (!finished_) {  // the window went first: the caller still hears that the page closed
            finished_ = true;
            if (whenClosed_) std::exchange(whenClosed_, {})();
            promise_.addResult(0);
            promise_.finish();
        }
    }

    // Runs once when the page closes, before its caller hears of it.
    void whenClosed(std::function<void()> f) { whenClosed_ = std::move(f); }
    // Runs instead of whenClosed's when the page is closed for good.
    void whenClosedForGood(std::function<void()> f) { whenClosedForGood_ = std::move(f); }

    void closeForGood() {
        if (finished_) return;
        whenClosed_ = std::exchange(whenClosedForGood_, {});
        finish(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Resize) setGeometry(window_->rect());
        return QWidget::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            finish(0);
            return;
        }
        // As in a dialog: Enter on a button presses it; Enter anywhere else in the page (a field)
        // presses the page's confirming button, the push button marked default, when it can be.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (focused != nullptr && isAncestorOf(focused)) {
                if (focused->isEnabled()) focused->click();
                return;
            }
            for (QPushButton* b : findChildren<QPushButton*>()) {
                if (!b->isDefault() || !b->isVisible()) continue;
                if (b->isEnabled()) b->click();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) showBack();
        QWidget::changeEvent(event);
    }

private:
    void showBack() {
        // The arrow points to where the reader came from: the start of the line.
        back_->setIcon(materialIcon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                        : QStringLiteral("arrow_back"),
                                    currentTheme().iconColor));
        back_->setToolTip(currentL()(texts::back));
    }

    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QPointer<QWidget> window_;
    QPromise<int> promise_;
    bool finished_ = false;
    std::function<void()> whenClosed_;
    std::function<void()> whenClosedForGood_;
};

}  // namespace

QFuture<int> pushPage(QWidget* context, QWidget* page, const QString& title) {
    QWidget* window = context != nullptr ? context->window() : nullptr;
    if (window == nullptr) {  // nothing to cover: the page becomes a window of its own
        auto* host = makeDialog(nullptr, QStringLiteral("pageWindow"));
        auto* layout = new QVBoxLayout(host);
        layout->addWidget(page);
        page->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(host)));
        host->setWindowTitle(title);
        return openDialog(host);
    }
    // A page opened from a dialog (a job sheet, a form) covers the main window, not the dialog:
    // the dialogs in between step aside while it is open and come back when it closes, unless
    // they were closed meanwhile.
    struct Covered {
        QPointer<QDialog> dialog;
        Qt::WindowModality modality;
        std::shared_ptr<bool> closed;
    };
    std::vector<Covered> covered;
    while (auto* dialog = qobject_cast<QDialog*>(window)) {
        QWidget* below = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
        if (below == nullptr) break;
        covered.push_back({dialog, dialog->windowModality(), std::make_shared<bool>(false)});
        window = below;
    }
    auto* host = new PageHost(window, page, title);
    for (const Covered& c : covered) {
        QObject::connect(c.dialog, &QDialog::finished, c.dialog, [closed = c.closed] { *closed = true; },
                         Qt::SingleShotConnection);
        c.dialog->hide();
    }
    if (!covered.empty()) {
        host->whenClosed([covered] {
            // Outermost first, so the one the page was opened from ends on top.
            for (auto it = covered.rbegin(); it != covered.rend(); ++it) {
                if (it->dialog == nullptr || *it->closed || it->dialog->isVisible()) continue;
                it->dialog->setWindowModality(it->modality);
                it->dialog->show();
            }
        });
        host->whenClosedForGood([covered] {
            // The one the page was opened from first, as each would be closed by hand.
            for (const Covered& c : covered) {
                if (c.dialog == nullptr || *c.closed) continue;
                c.dialog->done(QDialog::Rejected);
            }
        });
    }
    return host->open();
}

QFuture<int> showFormHost(QWidget* context, QWidget* content, const QString& title) {
    const QWidget* window = context != nullptr ? context->window() : nullptr;
    if (window != nullptr && window->width() < kFormDialogMinWindowWidth) return pushPage(context, content, title);
    QDialog* dialog = makeDialog(context, QStringLiteral("formDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = plainLabel(title, TextStyle::Title, dialog);
    heading->setObjectName(QStringLiteral("hostTitle"));
    layout->addWidget(heading);
    heading->setContentsMargins(24, 16, 24, 0);
    layout->addWidget(content, 1);
    content->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(dialog)));
    dialog->setMaximumSize(kFormDialogMaxWidth, kFormDialogMaxHeight);
    // A form that scrolls inside asks for little: the dialog opens at the height its fields want,
    // as far as the window and the dialog's bound allow, instead of a box showing four of them.
    QSize size = dialog->sizeHint();
    for (const QScrollArea* scroll : content->findChildren<QScrollArea*>()) {
        if (scroll->widget() == nullptr || scroll->parentWidget() != content) continue;
        size.rheight() += std::max(0, scroll->widget()->sizeHint().height() - scroll->sizeHint().height());
    }
    size.setWidth(kFormDialogMaxWidth);
    if (window != nullptr) size = size.boundedTo(window->size() - QSize(48, 48));
    dialog->resize(size.boundedTo(QSize(kFormDialogMaxWidth, kFormDialogMaxHeight)));
    return openDialog(dialog);
}

void closeHost(QWidget* content, int result) {
    for (QWidget* w = content; w != nullptr; w = w->parentWidget()) {
        QObject* host = w->property(kHostProperty).value<QObject*>();
        if (host == nullptr) continue;
        if (auto* dialog = qobject_cast<QDialog*>(host)) {
            dialog->done(result);
        } else {
            static_cast<PageHost*>(host)->finish(result);
        }
        return;
    }
}

void setHostTitle(QWidget* content, const QString& title) {
    for (QWidget* w = content; w != nullptr; w = w->parentWidget()) {
        QObject* host = w->property(kHostProperty).value<QObject*>();
        if (host == nullptr) continue;
        if (auto* dialog = qobject_cast<QDialog*>(host)) {
            dialog->setWindowTitle(title);
            if (auto* heading = dialog->findChild<QLabel*>(QStringLiteral("hostTitle"), Qt::FindDirectChildrenOnly))
                heading->setText(title);
        } else {
            static_cast<PageHost*>(host)->setTitle(title);
        }
        return;
    }
}

void closePagesOver(QWidget* window) {
    if (window == nullptr) return;
    std::vector<QPointer<PageHost>> pages;
    for (QObject* child : window->children())
        if (auto* page = dynamic_cast<PageHost*>(child)) pages.emplace_back(page);
    // The last opened first: a page opened from a page closes before the one under it.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (*it) (*it)->closeForGood();
}

bool pageOpenOver(const QWidget* widget) {
    if (widget == nullptr) return false;
    const QWidget* window = widget->window();
    for (const QObject* child : window->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w != nullptr && w->objectName() == QLatin1String("pageHost") && w->isVisible()) return true;
    }
    return false;
}

}  // namespace vantrel
