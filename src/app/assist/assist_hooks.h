#pragma once
// Connects the assistance to a shell: its search and notices entries, the count on the bell
// button, and, at most once per run, the guided tour or the check of what is new.

namespace vantrel {

class AppScope;
class AppShell;
class Router;

void attachAssist(AppShell* shell, AppScope* scope, Router* router);

// For tests: the once-per-run flags back to their start.
void resetAssistRunFlags();

}  // namespace vantrel
