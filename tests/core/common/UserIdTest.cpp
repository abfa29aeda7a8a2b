/*
 * Checks that CommonHelper::getUserId reads the leading integer of the stored text: 0 with no key
 * or no digits, and a sign and leading space accepted.
 */
#include <gtest/gtest.h>

#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "tests/support/TestEnvironment.h"

namespace {

class UserIdTest : public testsupport::AppTest {};

TEST_F(UserIdTest, ReadsTheLeadingDigitsOfTheStoredText) {
  EXPECT_EQ(CommonHelper::getUserId(), 0);  // no key
  const std::pair<const char*, int> cases[] = {{"42", 42}, {"25abc", 25}, {"", 0}, {"abc", 0}, {" 7", 7}, {"-3", -3}};
  for (const auto& [text, id] : cases) {
    settings().setString(keys::kUserId, text);
    EXPECT_EQ(CommonHelper::getUserId(), id) << text;
  }
}

}  // namespace
