#pragma once
// The web detail screen as a feature below the content feature opens it (registration's user
// agreement): made from its class name through ui::ControllerRegistry, then given the page's
// URL and its title before the push. The content feature provides it.

#include <string>

inline constexpr const char* kWebDetailClass = "VKTTrendsDetailViewController";

class WebDetailPage {
 public:
  virtual ~WebDetailPage() = default;
  // The whole page URL, kept for the load.
  virtual void setPathUrl(const std::string& url) = 0;
  // The title bar's text.
  virtual void setTitleString(const std::string& title) = 0;
};
