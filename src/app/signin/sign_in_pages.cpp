/*
 * Fills the frame's setup and login slots with factories; each call builds a new screen under the
 * parent it is given.
 */
#include "app/signin/sign_in_pages.h"

#include "app/root/frame_pages.h"
#include "app/signin/login_screen.h"
#include "app/signin/setup_screen.h"

namespace vantrel {

void installSignInPages() {
    framePages().setup = [](AppScope* scope, QWidget* parent) -> QWidget* { return new SetupScreen(scope, parent); };
    framePages().login = [](AppScope* scope, QWidget* parent) -> QWidget* { return new LoginScreen(scope, parent); };
}

}  // namespace vantrel
