/*
 * Checks the card-number-to-bank lookup against the compiled prefix table and the resource files
 * it is built from. The lookup cases pin down prefix length, precedence and the fallback names.
 * The table tests re-read banks.txt and cards.tsv so the compiled data and the files cannot drift
 * apart.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/common/BankTable.h"
#include "core/common/CommonHelper.h"

namespace {

// Reads a resource file line by line and drops blank lines; a missing file gives an empty list.
std::vector<std::string> lines(const std::string& name) {
  std::ifstream in(std::string(PELORIN_RESOURCES_DIR) + "/bankcards/" + name);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

TEST(BankNamesTest, NamesTheIssuer) {
  struct Case {
    std::optional<std::string> number;
    const char* expected;
  };
  // Prefixes are six or eight digits. Input shorter than the prefix gets the fallback name,
  // including seven characters against an eight-digit prefix, and so does input with a space
  // inside. A null number gives an empty string.
  const Case cases[] = {
      {"6223031234567890", "南京银行"},     // the later of two equal prefixes wins
      {"6225171234567890", "浦东发展银行"},
      {"6229021234567890", "兴业银行"},
      {"6245180412345678", "工商银行"},     // 8-digit prefix, second pass
      {"66601428123", "交通银行"},
      {"6210981234567890123", "邮储银行"},
      {"9555901234567890", "交通银行"},
      {"6222021234567890", "工商银行"},
      {"622588", "招商银行"},
      {"621098", "邮储银行"},
      {"6245180", "XX银行"},               // 7 characters: no 8-digit head
      {"1234561234567890", "XX银行"},
      {"62220", "XX银行"},
      {"6222", "XX银行"},
      {"6 222021234567890", "XX银行"},
      {"", "XX银行"},
      {std::nullopt, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonHelper::getBankName(c.number), c.expected) << c.number.value_or("(nil)");
}

TEST(BankNamesTest, EveryEntryIsAPrefixAndAKnownBankWithItsProduct) {
  const auto bankList = lines("banks.txt");
  const std::set<std::string> banks(bankList.begin(), bankList.end());
  ASSERT_EQ(banks.size(), 222u);
  for (const auto& entry : bankcards::table()) {
    const std::string name(entry.name);
    EXPECT_TRUE(entry.prefix.size() == 6 || entry.prefix.size() == 8) << entry.prefix;
    EXPECT_EQ(entry.prefix.find_first_not_of("0123456789"), std::string_view::npos) << entry.prefix;
    // Each name is a bank, then exactly one separator, then a non-empty product. The separator's
    // encoded size is used because it can span several bytes.
    const auto dot = name.find("·");
    ASSERT_NE(dot, std::string::npos) << name;
    EXPECT_EQ(name.find("·", dot + 1), std::string::npos) << name;
    EXPECT_TRUE(banks.count(name.substr(0, dot))) << name;
    EXPECT_GT(name.size(), dot + std::string("·").size()) << name;
  }
}

TEST(BankNamesTest, CompiledTableMatchesTheDataFile) {
  const auto rows = lines("cards.tsv");
  const auto table = bankcards::table();
  ASSERT_EQ(rows.size(), table.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Order matters: the table must list entries in the file's row order, with a tab between
    // prefix and name.
    EXPECT_EQ(rows[i], std::string(table[i].prefix) + "\t" + std::string(table[i].name)) << i;
  }
}

}  // namespace
