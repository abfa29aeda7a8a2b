#pragma once
// ActionItem: one choice of the bottom sheet: its line, and in the claim layout a second
// line and the payment-brand icons.

#include <string>

struct ActionItem {
  std::string title;
  std::string subTitle;
  std::string wxImageStr;
  std::string aliImageStr;
  std::string unionImageStr;
};
