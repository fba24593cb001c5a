#pragma once
// The program's start-up once the QApplication exists (main.cpp makes it, after the console and
// COM where the system has them): the fonts and the program's parts, the store list, the store
// host with the current store's database (and the join copies a program that died left beside
// it taken away), the main window shown maximised at once, before the
// store has opened (full screen 600 ms after the open store's `start_fullscreen` asks for it),
// then the event loop until the window is closed.
//
// Returns 0 after the window closed, its view torn down before the loop ended; 1 when start-up
// failed before the window existed, with the reason on the standard error stream.

#include <functional>

class QApplication;

namespace vantrel {

class MainWindow;
class PlatformServices;
class StoreHost;

struct StartUpHooks {
    // Runs before anything is made (tests make start-up fail here).
    std::function<void()> beforeStart;
    // Runs once the window is shown (tests drive and close it from here).
    std::function<void(MainWindow& window, StoreHost& host)> started;
    // The platform the program runs on; the system's when none (tests give a fake one).
    PlatformServices* platform = nullptr;
};

int runVantrel(QApplication& app, const StartUpHooks& hooks = {});

// Plugs the program's parts into the frame that cannot name them: the modules (installModules), the
// sign-in pages, the background services (replication, the LAN server, the automatic backup) and
// the count of sales on hold for the notices. Once per run; runVantrel calls it.
void installProgramParts();

// Plugs the modules into the frame: their table (the menu, the routes, the dashboard's tiles) and
// the openers through which the frame and the modules open each other's pages (the product form, a
// document, the document editor), given to every scope as it is made. Screen tests call it too.
void installModules();

}  // namespace vantrel
