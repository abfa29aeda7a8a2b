#pragma once
// The sister web shop where gold yuan are spent: its own app when installed, else its goods
// list in a web page pushed on the opener's navigation controller.

#include <string>

namespace ui {
class ViewController;
}

namespace webshop {

inline constexpr const char* kAppUrl = "mivesa://";

// The goods list on the web shop's base URL from the settings.
std::string goodsListUrl();
void spendGoldYuan(ui::ViewController& from);

}  // namespace webshop
