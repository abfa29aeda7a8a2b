// Personal info: the rows, the avatar pick, the avatar file and its upload with the token.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "account/UserNameViewController.h"
#include "account/UserViewController.h"
#include "platform/base/AppHome.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ImagePickerController.h"
#include "platform/sdk/UploadManager.h"
#include "tests/account/ProfileFixture.h"
#include "tests/support/MaskedLines.h"

namespace {

using accounttest::FakeAnswer;
using media::ImagePickerSourceType;

// SetUp answers the upload token, the upload and the profile edit with successes, so each test
// replaces only what it checks. It points uploads at the fake server (TearDown puts back the
// configured address) and sets user id 57, which goes into upload keys.
class UserInfoTest : public accounttest::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    media::ImagePickerController::resetSources();
    sdk::UploadManager::shared().setUploadUrl(server_.url("/upload/"));
    settings().setString(keys::kUserId, "57");
    answerUser(userJson("小明"));
    server_.answer("GET", "/v1/common/qiniu", FakeAnswer(200, {}, R"({"uptoken":"tok-1"})"));
    server_.answer("POST", "/upload/", FakeAnswer(200, {}, R"({"key":"k"})"));
    server_.answer("POST", "/v1/user/editInfo", FakeAnswer(200, {}, "{}"));
  }
  void TearDown() override {
    media::ImagePickerController::resetSources();
    sdk::UploadManager::shared().setUploadUrl(sdk::UploadManager::configuredUploadUrl());
    ProfileTest::TearDown();
  }

  // Returns once the record load that the push triggers has been answered.
  std::shared_ptr<UserViewController> openInfo() {
    showWindow();
    const auto before = answered();
    auto screen = push(std::make_shared<UserViewController>());
    waitForAnswerAfter(before);
    return screen;
  }
  // A tap on the avatar row and a choice in the sheet; the picker in front, if one came.
  std::shared_ptr<media::ImagePickerController> choose(UserViewController& screen, const std::string& source) {
    // EXPECT rather than ASSERT, so a failed step still reaches the return and yields whatever
    // picker is in front, possibly none.
    EXPECT_TRUE(ui_.selectRow(screen.tableView, 0, 0));
    settle();
    EXPECT_TRUE(ui_.tapAlertButton(source));
    settle();
    return ui_.front<media::ImagePickerController>();
  }
  // A 4 by 4 picture with 64 bytes, four per pixel, all one shade, so pictures can be told apart
  // by shade.
  static std::shared_ptr<media::Bitmap> picture(media::Bitmap::PixelFormat format, std::uint8_t shade) {
    return std::make_shared<media::Bitmap>(ui::Size{4, 4}, 4, 4, format, std::vector<std::uint8_t>(64, shade));
  }
  // Finishes the picker with edited in both image slots, then settles so the screen has handled
  // it.
  void pick(const std::shared_ptr<media::ImagePickerController>& picker, const ui::ImagePtr& edited,
            const std::string& type = media::kMediaTypeImage) {
    ASSERT_NE(picker, nullptr);
    picker->finishPicking({type, edited, edited});
    settle();
  }
  static std::filesystem::path avatarFile() { return base::AppHome::documents() / "theFirstImage.png"; }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // The upload key expected for now: the queue clock in milliseconds, rounded to a whole number,
  // then _57; for example 12.3456 s gives 12346_57.
  std::string keyNow() {
    char key[64];
    std::snprintf(key, sizeof key, "%.0f_57", queue().now() * 1000);
    return key;
  }
  std::vector<testsupport::RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<testsupport::RecordedRequest> out;
    for (const auto& r : server_.requests()) {
      if (r.path == path) out.push_back(r);
    }
    return out;
  }
  std::shared_ptr<ui::ImageView> avatarView() const { return ui_.find<ui::ImageView>(UserViewController::kAvatarTag); }
};

TEST_F(UserInfoTest, RowsShowTheRecord) {
  auto screen = openInfo();
  EXPECT_EQ(texts(*screen->tableView, 0), std::vector<std::string>{"头像"});
  EXPECT_EQ(texts(*screen->tableView, 1), (std::vector<std::string>{"昵称", "小明"}));
  ASSERT_TRUE(ui_.selectRow(screen->tableView, 0, 1));
  settle();
  auto editor = std::dynamic_pointer_cast<UserNameViewController>(nav_->topViewController());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->oldName, "小明");
}

TEST_F(UserInfoTest, PickBeforeTheTokenWritesOnlyThenAPickAfterUploads) {
  // The first token answer is held and the second is immediate, so the first pick happens while no
  // token is known.
  server_.answerInTurn("GET", "/v1/common/qiniu",
                       {FakeAnswer::held({200, {}, R"({"uptoken":"tok-1"})"}), {200, {}, R"({"uptoken":"tok-1"})"}});
  auto screen = openInfo();
  const auto before = server_.requests().size();
  ASSERT_TRUE(ui_.selectRow(screen->tableView, 0, 0));
  settle();
  auto sheet = ui_.shownAlert();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title, "选择头像来源");
  EXPECT_EQ(sheet->buttons, (std::vector<std::string>{"相册", "相机", "取消"}));
  // Opening the sheet sends the token request.
  ASSERT_TRUE(server_.waitForRequests(before + 1));  // the token request goes out with the sheet
  EXPECT_EQ(requestsTo("/v1/common/qiniu").size(), 1u);
  ASSERT_TRUE(ui_.tapAlertButton("相册"));
  settle();
  auto first = picture(media::Bitmap::PixelFormat::rgba, 0x11);
  pick(ui_.front<media::ImagePickerController>(), first);
  // The file is written at pick time even though no token has come.
  EXPECT_EQ(read(avatarFile()), *media::encodePNG(*first));
  ASSERT_TRUE(server_.waitForHeld(1));
  server_.release("GET", "/v1/common/qiniu");
  waitUntil([&] { return screen->uptoken.has_value(); });
  letAnswersIn();
  // The token's late arrival must not send the earlier pick.
  EXPECT_TRUE(requestsTo("/upload/").empty());

  // The upload answers after the reload that the picker's dismissal brings.
  server_.answer("POST", "/upload/", FakeAnswer::held({200, {}, R"({"key":"k"})"}));
  auto second = picture(media::Bitmap::PixelFormat::rgba, 0x22);
  auto picker = choose(*screen, "相机");
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::camera);
  EXPECT_TRUE(picker->allowsEditing());
  // Taken just before the pick, so it matches the key the upload and the edit carry.
  const std::string key = keyNow();
  // Kept so the wait below can spot the reload, which replaces the model.
  const auto record = screen->userModel;
  pick(picker, second);
  waitUntil([&] { return screen->userModel != record; });  // each record read is a new model
  ASSERT_TRUE(server_.waitForHeld(1));
  server_.release("POST", "/upload/");
  waitUntil([&] { return requestsTo("/v1/user/editInfo").size() == 1; });
  letAnswersIn();
  const auto upload = requestsTo("/upload/");
  ASSERT_EQ(upload.size(), 1u);
  EXPECT_NE(upload[0].body.find("tok-1"), std::string::npos);
  EXPECT_NE(upload[0].body.find(key), std::string::npos);
  EXPECT_NE(upload[0].body.find(*media::encodePNG(*second)), std::string::npos);
  // The edit sends an empty nickname with the upload key as avatar.
  EXPECT_EQ(requestsTo("/v1/user/editInfo")[0].body, "nickname=&avatar=" + key);
  EXPECT_EQ(avatarView()->image(), second);
}

TEST_F(UserInfoTest, ALaterPickNeverChangesAnUploadUnderWay) {
  // Every upload is held, so the second pick happens while the first upload is still under way.
  server_.answer("POST", "/upload/", FakeAnswer::held({200, {}, R"({"key":"k"})"}));
  auto screen = openInfo();
  auto picker = choose(*screen, "相册");
  waitUntil([&] { return screen->uptoken.has_value(); });
  auto first = picture(media::Bitmap::PixelFormat::rgba, 0x61);
  pick(picker, first);
  // A different format and shade, so the two encoded pictures cannot match.
  auto second = picture(media::Bitmap::PixelFormat::grey, 0x62);
  pick(choose(*screen, "相册"), second);
  ASSERT_TRUE(server_.waitForHeld(2));
  server_.release("POST", "/upload/");
  server_.release("POST", "/upload/");
  waitUntil([&] { return requestsTo("/v1/user/editInfo").size() == 2; });
  const auto uploads = requestsTo("/upload/");
  ASSERT_EQ(uploads.size(), 2u);
  std::vector<bool> carries;
  for (const auto& u : uploads) carries.push_back(u.body.find(*media::encodePNG(*first)) != std::string::npos);
  // One upload carries each picture, whichever arrived first.
  EXPECT_NE(carries[0], carries[1]);
  // The file holds the later pick.
  EXPECT_EQ(read(avatarFile()), *media::encodePNG(*second));
}

TEST_F(UserInfoTest, FailedUploadEditsNothing) {
  // With a refused upload, no edit is sent and the avatar keeps the image named head_moren.
  server_.answer("POST", "/upload/", FakeAnswer(401, {}, R"({"error":"bad token"})"));
  auto screen = openInfo();
  auto picker = choose(*screen, "相册");
  waitUntil([&] { return screen->uptoken.has_value(); });
  pick(picker, picture(media::Bitmap::PixelFormat::rgba, 0x33));
  waitUntil([&] { return requestsTo("/upload/").size() == 1; });
  letAnswersIn();
  EXPECT_TRUE(requestsTo("/v1/user/editInfo").empty());
  EXPECT_EQ(avatarView()->image()->name(), "head_moren");
}

TEST_F(UserInfoTest, AFailedUploadIsLoggedWithTheServersWordsMasked) {
  // The storage service's error may quote the upload token it refused.
  const maskedlines::Case cases[] = {
      {"token=SECRETvalue1 expired", "avatar upload failed: token=SE***"},
      {"上传凭证无效 uptoken: SECRETvalue1", "avatar upload failed: 上传凭证无效 uptoken: SE***"},
      {"see https://h.example/p?token=SECRETvalue1&x=1", "avatar upload failed: see https://h.example/p?token=SE***&x=1"},
      {"bad token", "avatar upload failed: bad token"},
  };
  auto screen = openInfo();
  // Cancelling the sheet still makes it fetch the token that the later picks need.
  choose(*screen, "取消");
  waitUntil([&] { return screen->uptoken.has_value(); });
  std::size_t uploads = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The case's text goes to the screen as the error field of a JSON body.
    server_.answer("POST", "/upload/", FakeAnswer(401, {}, nlohmann::json{{"error", c.text}}.dump()));
    const std::size_t before = logLines().size();
    pick(choose(*screen, "相册"), picture(media::Bitmap::PixelFormat::rgba, 0x77));
    waitUntil([&] { return requestsTo("/upload/").size() == uploads + 1; });
    ++uploads;
    letAnswersIn();
    const auto all = logLines();
    std::vector<std::string> failures;
    for (std::size_t i = before; i < all.size(); ++i) {
      EXPECT_EQ(all[i].find(maskedlines::kSecretBytes), std::string::npos) << all[i];
      // The failures are a line from the upload manager (starting with "upload " and holding ":
      // failed") and the screen's own line starting with "avatar upload failed".
      const bool managers = all[i].rfind("upload ", 0) == 0 && all[i].find(": failed") != std::string::npos;
      if (managers || all[i].rfind("avatar upload failed", 0) == 0) failures.push_back(all[i]);
    }
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(failures[0].ends_with(": failed (status 401)")) << failures[0];
    EXPECT_EQ(failures[1], c.logged);
  }
  EXPECT_TRUE(requestsTo("/v1/user/editInfo").empty());
}

TEST_F(UserInfoTest, FailedTokenAfterAGoodOneKeepsTheEarlier) {
  auto screen = openInfo();
  choose(*screen, "取消");
  // The first token arrives before the failing answer is set, so the failure can only replace a
  // known good token.
  waitUntil([&] { return screen->uptoken == "tok-1"; });
  server_.answer("GET", "/v1/common/qiniu", FakeAnswer(500, {{"Message", "服务器错误"}}, ""));
  auto picker = choose(*screen, "相册");
  waitUntil([&] { return requestsTo("/v1/common/qiniu").size() == 2; });
  letAnswersIn();
  pick(picker, picture(media::Bitmap::PixelFormat::rgba, 0x44));
  waitUntil([&] { return requestsTo("/upload/").size() == 1; });
  // The upload still carries the earlier token after the second fetch failed.
  EXPECT_NE(requestsTo("/upload/")[0].body.find("tok-1"), std::string::npos);
}

TEST_F(UserInfoTest, CmykPickIsStoredAsJpeg) {
  auto screen = openInfo();
  auto picker = choose(*screen, "相册");
  pick(picker, picture(media::Bitmap::PixelFormat::cmyk, 0x55));
  const std::string bytes = read(avatarFile());
  ASSERT_GE(bytes.size(), 3u);
  // A JPEG file begins with the bytes FF D8 FF, so a CMYK pick is stored as JPEG rather than PNG.
  EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
  auto decoded = media::decodeImage(bytes);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->format(), media::Bitmap::PixelFormat::cmyk);
}

TEST_F(UserInfoTest, CancelsAndMissingSourcesChangeNothing) {
  auto screen = openInfo();
  // The sheet's cancel, a missing camera, a cancelled picker, a movie: no file, no upload.
  EXPECT_EQ(choose(*screen, "取消"), nullptr);
  // With the camera reported missing, choosing it shows no picker.
  media::ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::camera, false);
  EXPECT_EQ(choose(*screen, "相机"), nullptr);
  auto picker = choose(*screen, "相册");
  ASSERT_NE(picker, nullptr);
  picker->cancel();
  settle();
  EXPECT_EQ(ui_.front<media::ImagePickerController>(), nullptr);
  // A movie type is finished with real pixels but must write no file.
  pick(choose(*screen, "相册"), picture(media::Bitmap::PixelFormat::rgba, 1), media::kMediaTypeMovie);
  // A picture without pixels encodes as nothing.
  pick(choose(*screen, "相册"), ui::Image::named("head_moren"));
  EXPECT_EQ(ui_.front<media::ImagePickerController>(), nullptr);
  letAnswersIn();
  EXPECT_FALSE(std::filesystem::exists(avatarFile()));
  EXPECT_TRUE(requestsTo("/upload/").empty());
  // Nothing that was tried replaced the default avatar image.
  EXPECT_EQ(avatarView()->image()->name(), "head_moren");
}

}  // namespace
