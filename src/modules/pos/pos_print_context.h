#pragma once
// What the till's dialogs print with: the open store's settings, language and documents, and the
// program's printers and save dialog. Tests (of this area and of the screens that open these
// dialogs) put a context with recording printers in its place.

#include "core/print/printer_dispatch.h"

#include <functional>

namespace vantrel {

class AppScope;

PrintContext posPrintContext(AppScope* scope);

// Replaces how posPrintContext builds its context; an empty function restores the program's own.
void setPosPrintContextFactory(std::function<PrintContext(AppScope*)> factory);

}  // namespace vantrel
