#pragma once
// The app's answer to a page's alert() and confirm() in every web view: an alert shows its
// message as a 3-second toast and the page goes on at once; a confirm shows a modal alert
// with "ok" and "Cancel" and returns the choice to the page, the main loop running meanwhile.

// Installs both for all web views; repeated calls change nothing.
void installJavaScriptAlert();
