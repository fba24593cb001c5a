#pragma once
// What the program does at start, in one place: the program itself and the end-to-end tests call
// it the same way, once the QApplication exists.

#include <memory>

namespace vantrel {

class MainWindow;
class PlatformServices;
class StoreApp;
class StoreHost;

// The running program: its store host and its window. Destroying it closes the window first (the
// open store's runners stop, the LAN server releases its port), then the stores.
class VantrelProgram {
public:
    VantrelProgram(std::unique_ptr<StoreHost> host, PlatformServices& platform);
    ~VantrelProgram();
    VantrelProgram(const VantrelProgram&) = delete;
    VantrelProgram& operator=(const VantrelProgram&) = delete;

    StoreHost& host() const { return *host_; }
    MainWindow& window() const { return *window_; }
    StoreApp& root() const { return *root_; }

private:
    std::unique_ptr<StoreHost> host_;
    std::unique_ptr<MainWindow> window_;
    StoreApp* root_;
};

// Names the application, loads the fonts, installs the sign-in pages and the background services,
// opens the current store of the saved store list and shows the window (full screen unless the
// store's "start_fullscreen" is "0").
std::unique_ptr<VantrelProgram> startVantrel(PlatformServices& platform);

}  // namespace vantrel
