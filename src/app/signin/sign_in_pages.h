#pragma once
// Puts the first-run setup and the sign-in screen in the frame's "/setup" and "/login" pages.

namespace vantrel {

void installSignInPages();

}  // namespace vantrel
