#pragma once
// Screens the shell creates by class name before their features exist: each name gets a
// plain page until the feature registers its real screen.

#include <string>
#include <vector>

// The class names the shell creates: the three tab roots, the login screen, the message centre.
const std::vector<std::string>& shellScreenNames();

// Registers a placeholder under every name of shellScreenNames() that has no screen yet.
void registerPlaceholderScreens();
