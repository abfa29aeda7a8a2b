#pragma once
// Plain pages under the class names the shell creates, for programs that link the core
// without the features (the core's tests); the app registers every real screen instead.

#include <string>
#include <vector>

// The class names the shell creates: the three tab roots, the login screen, the message centre.
const std::vector<std::string>& shellScreenNames();

// Registers a placeholder under every name of shellScreenNames() that has no screen yet.
void registerPlaceholderScreens();
