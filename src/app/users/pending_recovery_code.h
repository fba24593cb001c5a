#pragma once
// The recovery code made at first-run setup, waiting for the shell to show it once. In memory
// only, one per store scope: a code not shown before the program ends is never shown.

#include <QString>

#include <optional>

#include "app/scope/observable.h"

namespace vantrel {

class AppScope;

Observable<std::optional<QString>>& pendingRecoveryCode(AppScope* scope);

}  // namespace vantrel
