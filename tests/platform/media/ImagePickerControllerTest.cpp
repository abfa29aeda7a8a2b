/*
 * Tests the image picker as a screen uses it: which sources report available, and how a finished
 * pick or a cancel reaches the delegate. A Screen, set as the window's root, presents each picker
 * through present(), which lets the animated presentation finish so the picker is in front. The
 * Screen records every answer and dismisses the picker on a pick. After that dismissal the picker
 * sends no further answers. Source availability is class-wide state that stays set until
 * resetSources().
 */
#include "platform/media/ImagePickerController.h"

#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using Source = media::ImagePickerSourceType;

// A screen that presents the picker and keeps what it hears, dismissing as screens do.
class Screen : public ui::ViewController, public media::ImagePickerControllerDelegate {
 public:
  void imagePickerController(media::ImagePickerController& picker, const media::PickedMedia& info) override {
    picked.push_back(info);
    // Dismissing here is what brings the screen back to the front after one more transition. From
    // then on the picker no longer delivers picks, as the test at 77 checks.
    picker.dismissViewControllerAnimated(true);
  }
  void imagePickerControllerDidCancel(media::ImagePickerController& picker) override {
    ++cancels;
    // Counts the cancel, then still runs the base handler, so cancelling behaves as it would
    // without this override.
    ImagePickerControllerDelegate::imagePickerControllerDidCancel(picker);
  }
  std::vector<media::PickedMedia> picked;
  int cancels = 0;
};

class ImagePickerControllerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
  }

  std::shared_ptr<media::ImagePickerController> present(Source source) {
    auto picker = std::make_shared<media::ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    picker->setDelegate(screen_);
    screen_->presentViewController(picker, true);
    // The presentation is animated. Advancing the queue by one transition length lets it finish
    // before the test answers.
    queue().advance(ui::kTransitionDuration);
    return picker;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
  testsupport::UiDriver ui_;
};

TEST_F(ImagePickerControllerTest, TestsSetWhichSourcesExist) {
  for (Source s : {Source::photoLibrary, Source::camera, Source::savedPhotosAlbum}) {
    EXPECT_TRUE(media::ImagePickerController::isSourceTypeAvailable(s));
  }
  // Availability is shared by every picker. The resetSources() call at 59 puts all three sources
  // back for later tests.
  media::ImagePickerController::setSourceTypeAvailable(Source::camera, false);
  EXPECT_FALSE(media::ImagePickerController::isSourceTypeAvailable(Source::camera));
  EXPECT_TRUE(media::ImagePickerController::isSourceTypeAvailable(Source::photoLibrary));
  media::ImagePickerController::resetSources();
  EXPECT_TRUE(media::ImagePickerController::isSourceTypeAvailable(Source::camera));
}

TEST_F(ImagePickerControllerTest, PresentedModallyAndAnsweredWithAnEditedPicture) {
  auto picker = present(Source::camera);
  EXPECT_EQ(ui_.front<media::ImagePickerController>(), picker);
  EXPECT_EQ(picker->sourceType(), Source::camera);

  auto original = ui::Image::named("photo"), edited = ui::Image::named("photo-cropped");
  // The answer lists media type, original, then edited. Because present() allowed editing, both
  // pictures reach the delegate unchanged.
  picker->finishPicking({media::kMediaTypeImage, original, edited});
  ASSERT_EQ(screen_->picked.size(), 1u);
  EXPECT_EQ(screen_->picked[0].mediaType, "public.image");
  EXPECT_EQ(screen_->picked[0].editedImage, edited);
  EXPECT_EQ(screen_->picked[0].originalImage, original);
  // Waits out the dismissal that the delegate began at 19.
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(ui_.frontController(), screen_);

  picker->finishPicking({media::kMediaTypeImage, original, edited});  // gone: no second answer
  EXPECT_EQ(screen_->picked.size(), 1u);
}

TEST_F(ImagePickerControllerTest, AnotherTypeOrACancelReachesTheDelegate) {
  auto picker = present(Source::photoLibrary);
  // A movie answer carries no pictures, yet it still reaches the delegate, typed "public.movie".
  picker->finishPicking({media::kMediaTypeMovie, nullptr, nullptr});
  ASSERT_EQ(screen_->picked.size(), 1u);
  EXPECT_EQ(screen_->picked[0].mediaType, "public.movie");
  queue().advance(ui::kTransitionDuration);

  picker = present(Source::photoLibrary);
  picker->cancel();
  EXPECT_EQ(screen_->cancels, 1);
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(ui_.frontController(), screen_);
}

TEST_F(ImagePickerControllerTest, WithoutEditingThereIsNoEditedPicture) {
  auto picker = present(Source::photoLibrary);
  // Editing is turned off after presentation and still applies to this answer: the edited picture
  // passed in is dropped before the delegate sees it.
  picker->setAllowsEditing(false);
  picker->finishPicking({media::kMediaTypeImage, ui::Image::named("a"), ui::Image::named("b")});
  ASSERT_EQ(screen_->picked.size(), 1u);
  EXPECT_EQ(screen_->picked[0].editedImage, nullptr);
}

}  // namespace
