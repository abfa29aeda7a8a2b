#pragma once
// The REST client's answer to status 412 (the session is no longer valid): a login screen
// pushed onto the selected tab's navigation controller, unless that stack already holds one
// (shown, on its way in, or slid back by a swipe let go early): several requests failing
// together open one login screen. Runs on the main queue, before the request's error callback.

namespace ui {
class NavigationController;
}

void presentLoginAfter412();

// After a login: no login screen is left open. Each stack that holds one goes back to the
// screen beneath the lowest, taking what stands above it (the login's own pages) along:
// `nav`'s, then every stack of the key window. A stack in a transition is set right once it
// has ended, so the login's own animated pop and any other the user sees are never cut short.
void closeLoginScreensIn(ui::NavigationController& nav);
void closeLoginScreens();
