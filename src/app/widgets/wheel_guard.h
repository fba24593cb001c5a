#pragma once
// The mouse wheel over a choice or a number box the user has not focused scrolls the page under
// it and changes nothing: rolling the wheel down a settings page must never pick another business
// type or nudge a quantity on the way. Once the user clicks into (or tabs to) such a control, the
// wheel steps its value as usual.
//
// One filter on the application covers every combo box, spin box and date/time box of the program.

class QApplication;

namespace vantrel {

// Installs the filter on the application once; later calls do nothing.
void installWheelGuard(QApplication& app);

}  // namespace vantrel
