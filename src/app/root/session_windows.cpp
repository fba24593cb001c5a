#include "app/root/session_windows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "app/widgets/page_host.h"
#include "app/widgets/teardown_guard.h"
#include "app/widgets/toast.h"

namespace vantrel {

namespace {

// How many windows stand under `dialog`: a dialog opened from a dialog closes before it.
int windowsUnder(const QWidget* dialog) {
    int depth = 0;
    for (const QWidget* w = dialog->parentWidget(); w != nullptr; w = w->parentWidget())
        if (w->isWindow()) ++depth;
    return depth;
}

bool among(const std::vector<QPointer<QDialog>>& list, const QDialog* dialog) {
    return std::any_of(list.begin(), list.end(), [dialog](const QPointer<QDialog>& d) { return d.data() == dialog; });
}

// The pages over `window` (PageHost, app/widgets/page_host.cpp).
std::vector<QWidget*> pagesOver(QWidget* window) {
    std::vector<QWidget*> pages;
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w != nullptr && w->objectName() == QLatin1String("pageHost")) pages.push_back(w);
    }
    return pages;
}

}  // namespace

void endSessionWindows(QWidget* view) {
    if (view == nullptr) return;
    QWidget* keep = view->window();
    // A menu runs a loop of its own (a tool button's menu): closed, it ends once this returns.
    for (int i = 0; i < 16; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) break;
        popup->close();
        if (QApplication::activePopupWidget() == popup) popup->hide();
    }
    QToolTip::hideText();
    // A notice's button acts for the session that showed it: the next person at the counter would
    // undo, as himself, what the last one deleted.
    if (Toast* notice = Toast::current(); notice && notice->actionButton() && !notice->keptAtTheSessionsEnd())
        notice->dismiss();

    std::vector<QPointer<QDialog>> ended;
    // Closing a dialog may open another at once (a handler of its end): those go too.
    for (int round = 0; round < 8; ++round) {
        std::vector<QPointer<QDialog>> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (dialog == nullptr || w == keep || !dialog->isVisible() || among(ended, dialog)) continue;
            shown.emplace_back(dialog);
        }
        const std::vector<QWidget*> pages = pagesOver(keep);
        if (shown.empty() && pages.empty()) break;
        std::stable_sort(shown.begin(), shown.end(), [](const QPointer<QDialog>& a, const QPointer<QDialog>& b) {
            return windowsUnder(a) > windowsUnder(b);
        });
        for (const QPointer<QDialog>& dialog : shown) goingAsAWhole(dialog);
        for (QWidget* page : pages) goingAsAWhole(page);
        for (const QPointer<QDialog>& dialog : shown) {
            if (!dialog) continue;
            ended.push_back(dialog);
            // As its Cancel closes it (its caller hears its answer), past a refusal of its own to
            // be dismissed (the recovery code waits for its button): done(), not reject(). One
            // that would be kept once closed goes too.
            dialog->done(QDialog::Rejected);
            if (dialog) dialog->deleteLater();
        }
        closePagesOver(keep);
    }
}

}  // namespace vantrel
