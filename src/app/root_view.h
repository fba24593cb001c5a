#pragma once

class QWidget;

namespace vantrel {

// The application's root view: what fills the main window.
QWidget* createRootView(QWidget* parent);

}  // namespace vantrel
