// The nickname editor: the save button follows the length, the checks in order, the save.
#include <gtest/gtest.h>

#include "account/UserNameViewController.h"
#include "tests/account/ProfileFixture.h"

namespace {

using accounttest::FakeAnswer;

// Fixture that shows the nickname editor on the plain window, with helpers to retype its field and
// count edit requests.
class NicknameTest : public accounttest::ProfileTest {
 protected:
  // A null oldName leaves the editor's own default. Otherwise it fills the field.
  std::shared_ptr<UserNameViewController> openEditor(const char* oldName) {
    auto editor = std::make_shared<UserNameViewController>();
    if (oldName) editor->oldName = oldName;
    showWindow();
    return push(editor);
  }
  void retype(UserNameViewController& editor, const std::string& text) {
    auto field = editor.fieldWithTag(UserNameViewController::kNameFieldTag);
    // Deleting 30 characters backward empties the field for every text these tests type.
    ui_.deleteBackward(field, 30);
    if (!text.empty()) {
      ASSERT_TRUE(ui_.type(field, text));
    }
  }
  std::size_t edits() const {
    std::size_t n = 0;
    for (const auto& r : server_.requests()) n += r.path == "/v1/user/editInfo";
    return n;
  }
};

TEST_F(NicknameTest, SaveFollowsTheLengthWhileShown) {
  auto editor = openEditor("小明");
  EXPECT_EQ(editor->fieldWithTag(UserNameViewController::kNameFieldTag)->text(), "小明");
  // Enabled for 2 to 10 units. An emoji counts as two: one emoji alone is 2 and enabled, while
  // nine letters plus an emoji make 11 and it is disabled. Ten Chinese characters make 10 and it
  // is enabled.
  const std::pair<const char*, bool> cases[] = {{"a", false},          {"ab", true},           {"abcdefghij", true},
                                                {"abcdefghijk", false}, {"😀", true},          {"abcdefghi😀", false},
                                                {"", false},           {"一二三四五六七八九十", true}};
  for (const auto& [text, enabled] : cases) {
    SCOPED_TRACE(text);
    retype(*editor, text);
    // The length check runs on a timer, and advancing 0.3 s lets one tick pass.
    queue().advance(0.3);
    EXPECT_EQ(editor->sureBtn->isEnabled(), enabled);
    // The enabled title colour is rgb(83, 83, 83) and the disabled one is rgb(144, 143, 143).
    EXPECT_EQ(editor->sureBtn->titleColorForState(ui::kStateNormal),
              std::optional<ui::Color>(enabled ? ui::Color::rgb(83, 83, 83) : ui::Color::rgb(144, 143, 143)));
  }
  // Hidden under another screen the check pauses; back in front it runs at once.
  push(std::make_shared<ui::ViewController>());
  // The last case left a ten-character name, so the button is enabled while covered.
  ASSERT_TRUE(editor->sureBtn->isEnabled());
  editor->fieldWithTag(UserNameViewController::kNameFieldTag)->setText("a");
  // Three seconds with a one-character text leave the button enabled, which shows the check is
  // paused.
  queue().advance(3);
  EXPECT_TRUE(editor->sureBtn->isEnabled());
  nav_->popViewControllerAnimated(false);
  // Advancing by zero after the pop runs the check at once.
  queue().advance(0);
  EXPECT_FALSE(editor->sureBtn->isEnabled());
}

TEST_F(NicknameTest, ChecksInOrderThenSendsAsTyped) {
  struct Case {
    const char* text;
    const char* toast;  // nullptr: sent
    const char* body;
  };
  // The checks go in order: empty first, then length, then characters, so "abcdefghij#" (11) and
  // six emoji (12 units) fail on length, not on the '#'. Two spaces pass every check, and bodies
  // are form-encoded UTF-8.
  const Case cases[] = {
      {"", "昵称不能为空", nullptr},
      {"a", "昵称长度在2-10个字符之间哟", nullptr},
      {"abcdefghij#", "昵称长度在2-10个字符之间哟", nullptr},
      {"😀😀😀😀😀😀", "昵称长度在2-10个字符之间哟", nullptr},
      {"ab#", "昵称不能含有特殊字符哟", nullptr},
      {"你好，世界", "昵称不能含有特殊字符哟", nullptr},
      {"小明_1", "昵称不能含有特殊字符哟", nullptr},
      {"小明Ab12", nullptr, "nickname=%E5%B0%8F%E6%98%8EAb12&avatar="},
      {"  ", nullptr, "nickname=%20%20&avatar="},
  };
  // Every send is refused with 500, so after a send the editor stays and the next case starts on
  // the same screen.
  server_.answer("POST", "/v1/user/editInfo", FakeAnswer(500, {{"Message", "服务器错误"}}, ""));
  auto editor = openEditor(nullptr);
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The button is enabled by a good text; the case's text is tapped before the next tick.
    retype(*editor, "ab");
    queue().advance(0.3);
    // Retyped with no tick in between, so the button is still enabled and the tap reaches the save
    // checks.
    retype(*editor, c.text);
    ASSERT_TRUE(ui_.tapTag(501));
    if (c.toast) {
      EXPECT_EQ(toasts().back(), c.toast);
      continue;
    }
    // A passing case must add exactly one edit request.
    waitUntil([&] { return edits() == sent + 1; });
    ++sent;
    EXPECT_EQ(server_.requests().back().body, c.body);
    letAnswersIn();
    EXPECT_EQ(nav_->topViewController(), editor);  // refused by the server: stays
  }
  // Two of the nine cases get past the checks.
  EXPECT_EQ(edits(), 2u);
}

TEST_F(NicknameTest, SuccessPopsAndThePoppedEditorGoes) {
  server_.answer("POST", "/v1/user/editInfo", FakeAnswer(200, {}, "{}"));
  std::weak_ptr<UserNameViewController> weak;
  {
    // The scope ends with the test's reference dropped, leaving the navigation controller as the
    // only visible holder.
    auto editor = openEditor("小明");
    weak = editor;
    queue().advance(0.3);
    ASSERT_TRUE(ui_.tapTag(501));
  }
  waitUntil([&] { return nav_->topViewController() == root_; });
  // One second covers the pop, and an expired weak pointer shows nothing else keeps the editor.
  queue().advance(1);
  EXPECT_TRUE(weak.expired());

  auto editor = openEditor("ab");
  weak = editor;
  // Same check for an animated pop started after the test's reference is gone.
  editor.reset();
  nav_->popViewControllerAnimated(true);
  settle();
  queue().advance(1);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
