#include "window_manager.h"

#include "support/test_support.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vantrel::test {

namespace wm {

// A connection of its own to the X server the program shows its windows on: it reads what the
// server holds, whatever the program believes.
xcb_connection_t* server() {
    static xcb_connection_t* connection = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c) != 0) {
            xcb_disconnect(c);
            return static_cast<xcb_connection_t*>(nullptr);
        }
        return c;
    }();
    return connection;
}

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

// The area of X window `id` on the screen, its border included, while it is mapped and viewable.
std::optional<QRect> viewableArea(xcb_window_t id, xcb_window_t root) {
    xcb_connection_t* c = server();
    auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    auto origin = owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr));
    if (!geometry || !origin) return std::nullopt;
    const int border = geometry->border_width;
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace wm

bool underWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

std::optional<OnScreen> onScreen(const QWidget* window) {
    if (window == nullptr || window->windowHandle() == nullptr) return std::nullopt;
    if (!underWindowManager()) {
        if (!window->isVisible()) return std::nullopt;
        return OnScreen{QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), window->frameGeometry()};
    }
    xcb_connection_t* c = wm::server();
    if (c == nullptr) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
    auto tree = wm::owned(xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t root = tree->root;
    const std::optional<QRect> client = wm::viewableArea(id, root);
    if (!client) return std::nullopt;
    // The manager's frame is the ancestor of the window that is a child of the root window.
    xcb_window_t top = id;
    for (int depth = 0; depth < 8 && tree && tree->parent != root && tree->parent != XCB_WINDOW_NONE; ++depth) {
        top = tree->parent;
        tree = wm::owned(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
    }
    const std::optional<QRect> frame = top == id ? client : wm::viewableArea(top, root);
    if (!frame) return std::nullopt;
    return OnScreen{*client, *frame};
}

std::optional<OnScreen> placedByWindowManager(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window, test::kOutcomeMs)) return std::nullopt;
    if (!underWindowManager()) return onScreen(window);
    // Where the program last asked it to stand (the manager has done what was asked: on a busy
    // machine it may take its time), still over several looks, and framed (the manager frames a
    // dialog before it maps it; a window it leaves bare is taken once it stood still a good while).
    QElapsedTimer clock;
    clock.start();
    std::optional<OnScreen> last;
    int still = 0;
    while (clock.elapsed() < test::kOutcomeMs) {
        QTest::qWait(40);
        const std::optional<OnScreen> now = onScreen(window);
        const bool asked = now && now->client == window->geometry();
        if (asked && last && now->client == last->client && now->frame == last->frame) {
            ++still;
        } else {
            still = 0;
        }
        last = now;
        const bool framed = now && now->frame != now->client;
        if (still >= 4 && (framed || clock.elapsed() > 2000)) return now;
    }
    return std::nullopt;
}

void resizeAsUser(QWidget* window, QSize size) {
    xcb_connection_t* c = wm::server();
    if (c == nullptr || window == nullptr || window->windowHandle() == nullptr) return;
    const uint32_t values[] = {static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(window->windowHandle()->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
}

std::vector<LayoutFinding> auditPlacedDialog(QWidget* dialog, const OnScreen& at, QWidget* main, bool centred, int slack) {
    std::vector<LayoutFinding> out;
    QString name = QString::fromLatin1(dialog->metaObject()->className());
    if (!dialog->objectName().isEmpty()) name += QLatin1Char('#') + dialog->objectName();
    name += QStringLiteral(" \"") + dialog->windowTitle().left(60) + QLatin1Char('"');
    const QScreen* screen = main->screen();
    if (screen == nullptr) return {{name, QStringLiteral("on no screen")}};
    const QRect free = screen->availableGeometry();
    const QString where = QStringLiteral("frame at %1, the screen's free area %2").arg(wm::rectText(at.frame), wm::rectText(free));
    // Shown as large as the program made it, and as its contents need: a growth the window system
    // never took leaves them cut.
    if (at.client.size() != dialog->size() || at.client.height() < dialog->minimumSizeHint().height() ||
        at.client.width() < dialog->minimumSizeHint().width())
        out.push_back({name, QStringLiteral("shown %1x%2 by the window system, made %3x%4, its contents need %5x%6")
                                 .arg(at.client.width()).arg(at.client.height()).arg(dialog->width()).arg(dialog->height())
                                 .arg(dialog->minimumSizeHint().width()).arg(dialog->minimumSizeHint().height())});
    if (!free.contains(at.frame))
        out.push_back({name, QStringLiteral("stands partly outside the screen's free area: ") + where});
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->window() != dialog) continue;
        // A button in a list scrolls with it: the list is read, not each of its rows.
        bool scrolls = false;
        for (const QWidget* p = b->parentWidget(); p != nullptr && p != dialog; p = p->parentWidget())
            scrolls = scrolls || qobject_cast<const QAbstractScrollArea*>(p) != nullptr;
        if (scrolls) continue;
        const QRect shown(at.client.topLeft() + b->mapTo(dialog, QPoint(0, 0)), b->size());
        if (!free.contains(shown))
            out.push_back({name + QStringLiteral(" → button \"") + b->text() + QLatin1Char('"'),
                           QStringLiteral("stands at %1, outside the screen's free area %2").arg(wm::rectText(shown), wm::rectText(free))});
    }
    if (!centred) return out;
    const std::optional<OnScreen> host = onScreen(main);
    if (!host) return out;
    const QRect over = host->client;
    QPoint expected = over.center() - QPoint(at.frame.width() / 2, at.frame.height() / 2);
    expected.setX(std::clamp(expected.x(), free.left(), std::max(free.left(), free.right() + 1 - at.frame.width())));
    expected.setY(std::clamp(expected.y(), free.top(), std::max(free.top(), free.bottom() + 1 - at.frame.height())));
    const QPoint off = at.frame.topLeft() - expected;
    if (std::abs(off.x()) > slack || std::abs(off.y()) > slack)
        out.push_back({name, QStringLiteral("not centred over the window (%1, %2 px off): %3, the window %4")
                                 .arg(off.x()).arg(off.y()).arg(where, wm::rectText(over))});
    return out;
}

}  // namespace vantrel::test
