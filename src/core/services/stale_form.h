#pragma once
// A save refused because what its form read changed in the store meanwhile (a backup restored,
// another PC's change arriving by replication, another screen): nothing was written, and the form
// shows the stored values again before the user saves.

#include <stdexcept>

namespace vantrel {

class StaleFormException : public std::runtime_error {
public:
    StaleFormException() : std::runtime_error("the stored values changed since the form read them") {}
};

}  // namespace vantrel
