#pragma once
// The frame's own pages beside the module screens. The sign-in and first-run screens plug their
// factories in here; until they do, a titled page stands in for each.

#include <QString>

#include <functional>

class QWidget;

namespace vantrel {

namespace db {
class AppDatabase;
}

class AppScope;

using FramePageFactory = std::function<QWidget*(AppScope* scope, QWidget* parent)>;

struct FramePages {
    FramePageFactory setup;  // "/setup"
    FramePageFactory login;  // "/login"
};

// Process-wide; empty factories give the stand-in pages.
FramePages& framePages();

// "/": a centred progress indicator while the users load.
QWidget* makeLoadingPage(QWidget* parent);
// The loading page while the store `db` opens. When the opening runs work that grows with the
// store (an upgrade of an older file), it says "Updating the store…" and not to close the program,
// in the store's own language (the one the program will start in), each line whole.
QWidget* makeOpeningPage(db::AppDatabase& db, QWidget* parent);

}  // namespace vantrel
