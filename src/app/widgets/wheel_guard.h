#pragma once
// The mouse wheel over a choice, a number box or a slider the user has not focused scrolls the
// page under it and changes nothing: rolling the wheel down a settings page must never pick another
// business type, nudge a quantity or turn the volume down on the way. Once the user clicks into (or
// tabs to) such a control, the wheel steps its value as usual.
//
// One filter on the application covers every combo box, spin box, date/time box, slider and dial
// of the program. Scroll bars keep the wheel: they move a view and change no value.

class QApplication;

namespace vantrel {

// Installs the filter on the application once; later calls do nothing.
void installWheelGuard(QApplication& app);

}  // namespace vantrel
