#pragma once
// What the window shows when the store's file cannot be opened: in the language last shown on this
// PC (or the system's) and the program's look, the store and its file, the cause in the user's
// words when it is one a user can act on (a full disk, no permission…; the failure itself goes to
// the log), and the ways on: "Try again", the other stores of the list, and opening a store file,
// with a line saying that the copy opens as this PC's own store.

#include <QWidget>

#include <exception>

#include "l10n/l10n.h"

namespace vantrel {

class PlatformServices;
class StoreHost;

// The language the program speaks before a store is open: the one last shown on this PC, else the
// system's when it is one of the program's three, else Arabic.
Lang languageBeforeAStore(const StoreHost& host);

class StoreErrorPage : public QWidget {
    Q_OBJECT
public:
    // Applies that language and the program's look to the application (no store's are in force).
    StoreErrorPage(StoreHost& host, PlatformServices& platform, const std::exception_ptr& error,
                   QWidget* parent = nullptr);

signals:
    // "Try again": the store in use is to be opened afresh.
    void retryAsked();

private:
    void openOther(const QString& id);
    void openFile();

    StoreHost& host_;
    PlatformServices& platform_;
};

}  // namespace vantrel
