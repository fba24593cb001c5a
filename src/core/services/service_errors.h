#pragma once
// Refusals shared by the services. Argument errors are std::invalid_argument with a short
// English text for the log; screens word their own message from the type.

#include <QString>

#include <stdexcept>

namespace vantrel {

// An operation named a row that does not exist (a party, a product) where one must.
class StateError : public std::logic_error {
public:
    explicit StateError(const QString& message) : std::logic_error(message.toStdString()) {}
};

}  // namespace vantrel
