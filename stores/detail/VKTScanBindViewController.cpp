/*
 * Runs a barcode scanner for a membership card. viewDidLoad shows a loading cover and schedules
 * two tasks. The first builds the camera, with reads limited to EAN-13, EAN-8 and Code 128 inside
 * the card hole, then adds the overlay and starts scanning. The second removes the cover and grows
 * the frame image. Reads arrive in didOutputMetadataObjects. Each read stops scanning and detaches
 * the delegate, hands the text to the success block and pops the screen. kReadPause later the
 * delegate comes back. The delegate is also detached on disappear and restored on reappear. "手动输入"
 * opens the typing screen, passing along the success block and the card owner.
 */
#include "stores/detail/VKTScanBindViewController.h"

#include "core/common/FillColor.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/Camera.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/scan/ScanSession.h"

namespace {

using scan::kLineHeight;
using scan::kTopBand;
constexpr double kHoleInset = 17;
constexpr double kFrameInset = 12;

ui::Rect screenBounds() { return ui::Screen::mainBounds(); }

std::shared_ptr<ui::Label> hint(ui::Rect frame, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::boldSystemFont(15));
  label->setTextColor(ui::Color::white());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

std::string maskedCardNumber(const std::string& number) {
  // Characters, not bytes: a star per hidden character, and the shown tail never starts
  // inside a multi-byte one. A character starts at any byte that does not continue one.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < number.size(); ++i) {
    // The first byte always starts a character, even if it is a stray continuation byte.
    if (starts.empty() || (static_cast<unsigned char>(number[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  // Four or fewer characters, none included, come back as all stars: "123" gives "***" and ""
  // gives "".
  if (starts.size() <= 4) return std::string(starts.size(), '*');
  const std::size_t hidden = starts.size() - 4;
  // starts[hidden] is the byte where the fourth-last character begins: "12345678" gives
  // "****5678".
  return std::string(hidden, '*') + number.substr(starts[hidden]);
}

double VKTScanBindViewController::frameTop() { return scan::frameTop(); }
// The frame is the screen width less 12 on each side, at a 576:249 width-to-height ratio; a
// 375-point screen gives 351 × 249 / 576 ≈ 151.7.
double VKTScanBindViewController::cardFrameHeight() { return (screenBounds().width() - 24) * 249 / 576; }

// Works only while the controller is owned by a shared_ptr, which shared_from_this requires.
std::shared_ptr<VKTScanBindViewController> VKTScanBindViewController::self() {
  return std::static_pointer_cast<VKTScanBindViewController>(shared_from_this());
}

VKTScanBindViewController::~VKTScanBindViewController() {
  if (lineTimer) lineTimer->invalidate();
  if (outputTimer) outputTimer->invalidate();
  if (qrSession) qrSession->stopRunning();
  if (qrVideoPreviewLayer) qrVideoPreviewLayer->removeFromSuperview();
  if (line) line->removeFromSuperview();
}

void VKTScanBindViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect s = screenBounds();
  view()->setFrame(ui::Rect(0, 0, s.width(), s.height()));
  view()->setBackgroundColor(ui::Color::white());
  loadUI();
  // This reset runs before the line is first placed, because loadUI's setup runs from tasks posted
  // for later.
  num = 0;
  upOrdown = false;
  scan::addBackButton(*view(), self(), &VKTScanBindViewController::goBack);
}

void VKTScanBindViewController::loadUI() {
  loadingHelper_ = scan::showCover(*view(), loadingCover);

  std::weak_ptr<VKTScanBindViewController> weak = self();
  // The camera and overlay are built 0.1 s later, behind the cover. The weak capture lets a screen
  // popped in the meantime go, and the task then does nothing.
  base::MainQueue::shared().postDelayed(0.1, [weak] {
    auto me = weak.lock();
    if (!me) return;
    me->initUI();
    me->setOverlayPickerView();
    me->startScanCodeReading();
  });
  // At 0.3 s, after the setup task, the cover goes. The frame image grows from its inset start (32
  // in from each side, 20 down from the top) to the full card frame.
  base::MainQueue::shared().postDelayed(0.3, [weak] {
    auto me = weak.lock();
    if (!me) return;
    me->loadingHelper_->stopActivityIndicator();
    const double w = screenBounds().width(), t = frameTop(), k = cardFrameHeight();
    ui::View::animateWithDuration(0.3, [me, w, t, k] {
      me->loadingCover->setAlpha(0.8);
      me->loadingCover->removeFromSuperview();
      if (me->scanImageView) me->scanImageView->setFrame(ui::Rect(kFrameInset, t, w - 2 * kFrameInset, k));
    });
  });
}

void VKTScanBindViewController::initUI() {
  std::string error;
  auto input = media::CaptureDeviceInput::withDevice(media::Camera::defaultVideoDevice(), error);
  // Without a camera, the session, output and preview stay unset. Later steps check for them, so
  // the overlay and manual entry still appear.
  if (!input) {
    base::log("没有摄像头-%s", error.c_str());
    CommonHelper::showMessage("没有摄像头-" + error, 3.0);
    return;
  }
  output = std::make_shared<media::MetadataOutput>();
  output->setMetadataObjectsDelegate(std::static_pointer_cast<media::MetadataOutputDelegate>(self()));
  const double w = screenBounds().width();
  // Reads count only inside a region 17 in from each side and 10 shorter than the card frame.
  output->setRectOfInterest(getReaderViewBoundsWithSize({w - 2 * kHoleInset, cardFrameHeight() - 10}));
  auto session = std::make_shared<media::CaptureSession>();
  scan::pickBestPreset(*session);
  // The input and output are added only when the session accepts them.
  if (session->canAddInput(input)) session->addInput(input);
  if (session->canAddOutput(output)) session->addOutput(output);
  output->setMetadataObjectTypes({media::CodeFormat::ean13, media::CodeFormat::ean8, media::CodeFormat::code128});
  auto preview = std::make_shared<media::CapturePreviewView>(session);
  preview->setVideoGravity(media::VideoGravity::resizeAspectFill);
  preview->setFrame(screenBounds());
  // Index 0 puts the preview behind every overlay view.
  view()->insertSubview(preview, 0);
  qrVideoPreviewLayer = preview;
  qrSession = session;
}

ui::Rect VKTScanBindViewController::getReaderViewBoundsWithSize(ui::Size size) {
  return scan::readerBounds(kHoleInset, size);
}

void VKTScanBindViewController::setOverlayPickerView() {
  const double w = screenBounds().width(), t = frameTop(), k = cardFrameHeight();
  maskView = scan::addMask(*view(), ui::Rect(kHoleInset, t + 5 - kTopBand, w - 2 * kHoleInset, k - 10));

  scanImageView = std::make_shared<ui::ImageView>(ui::Rect(32, t + 20, w - 64, k - 40));
  scanImageView->setImage(ui::Image::named("ico_linekuang"));
  view()->addSubview(scanImageView);
  // The line's top sits 2 × num below the frame top; animationLine moves it by changing num.
  line = std::make_shared<ui::ImageView>(ui::Rect(kFrameInset, t + 2 * num, w - 2 * kFrameInset, kLineHeight));
  line->setImage(ui::Image::named("ff_QRCodeScanLine"));
  view()->addSubview(line);

  // Placed against the frame's final place (top t, height k).
  auto upper = hint(ui::Rect(12, t - 12 - 16, w - 24, 16), "扫描会员卡上的条形码，以便添加会员卡");
  view()->addSubview(upper);
  // The lower hint sits 40 below the frame's bottom, and the button sits 40 below that hint.
  const double lowerTop = t + k + 40;
  auto lower = hint(ui::Rect(12, lowerTop, w - 24, 16), "也可以手动输入会员号，绑定会员卡");
  view()->addSubview(lower);
  inputBtn = std::make_shared<ui::Button>(ui::Rect(12, lowerTop + 16 + 40, w - 24, 50));
  inputBtn->setTitle("手动输入", ui::kStateNormal);
  inputBtn->setTitleColor(ui::Color::white(), ui::kStateNormal);
  // A radius of half the 50-point height rounds the ends fully.
  inputBtn->layer().cornerRadius = 25;
  inputBtn->setClipsToBounds(true);
  inputBtn->setBackgroundColor(ui::Color::rgb(239, 74, 117));
  setBackgroundColor(*inputBtn, ui::Color::rgb(239, 74, 117), ui::kStateNormal);
  setBackgroundColor(*inputBtn, ui::Color::rgb(237, 39, 92), ui::kStateHighlighted);
  inputBtn->addTarget(self(), &VKTScanBindViewController::inputButtonTouchUpInsideClick, ui::kTouchUpInside);
  view()->addSubview(inputBtn);
}

void VKTScanBindViewController::startScanCodeReading() {
  // Any earlier line timer is stopped first, so only one moves the line. It fires every
  // kLineInterval, 0.025 s, which is 40 times a second.
  if (lineTimer) lineTimer->invalidate();
  lineTimer = scan::lineTimer(self(), kLineInterval, &VKTScanBindViewController::animationLine);
  if (qrSession) qrSession->startRunning();
}

void VKTScanBindViewController::stopScanCodeReading() {
  if (lineTimer) lineTimer->invalidate();
  lineTimer.reset();
  if (qrSession) qrSession->stopRunning();
}

void VKTScanBindViewController::addOutputInterval() {
  // Only one re-arm is pending at a time. kReadPause (3 s) after a read, outputInterval reattaches
  // the delegate; until then reads go nowhere.
  if (outputTimer) outputTimer->invalidate();
  std::weak_ptr<VKTScanBindViewController> weak = self();
  outputTimer = base::Timer::scheduled(kReadPause, false, [weak](base::Timer&) {
    if (auto me = weak.lock()) me->outputInterval();
  });
}

void VKTScanBindViewController::outputInterval() {
  if (output) output->setMetadataObjectsDelegate(std::static_pointer_cast<media::MetadataOutputDelegate>(self()));
  if (outputTimer) outputTimer->invalidate();
  outputTimer.reset();
}

void VKTScanBindViewController::animationLine() {
  if (!line) return;
  const double w = screenBounds().width(), t = frameTop(), k = cardFrameHeight();
  // stepLine advances num and upOrdown within the frame height less the line's, and the line's
  // frame follows num.
  scan::stepLine(num, upOrdown, k - kLineHeight);
  line->setFrame(ui::Rect(kFrameInset, t + 2 * num, w - 2 * kFrameInset, kLineHeight));
}

void VKTScanBindViewController::goBack() {
  popSelf(true);
}

void VKTScanBindViewController::inputButtonTouchUpInsideClick() {
  // The entry page is made by class name and may be any controller. Only a CardScanTarget receives
  // this screen's success block and card owner; VKTInputViewController ignores the block and uses
  // the owner.
  auto page = ui::ControllerRegistry::create("VKTInputViewController");
  if (!page) return;
  if (auto entry = std::dynamic_pointer_cast<CardScanTarget>(page)) {
    entry->setScanLineCodeSuncessBlock(ScanLineCodeSuncessBlock);
    entry->setCardOwner(cardOwner);
  }
  if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void VKTScanBindViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Coming back from the entry page restores the delegate that viewDidDisappear removed.
  if (output) output->setMetadataObjectsDelegate(std::static_pointer_cast<media::MetadataOutputDelegate>(self()));
}

void VKTScanBindViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (outputTimer) outputTimer->invalidate();
  outputTimer.reset();
  // A hidden scanner takes no reads, and no pending re-arm can bring the delegate back while it is
  // hidden.
  if (output) output->setMetadataObjectsDelegate({});
}

void VKTScanBindViewController::didOutputMetadataObjects(media::MetadataOutput&,
                                                         const std::vector<media::MetadataObject>& objects) {
  // A scanner the shopper has left (or a screen covers) reads nothing, from the start of its pop.
  if (!isShownOnTop()) return;
  // An empty batch counts as a failed read, and scanning goes on.
  if (objects.empty()) {
    if (ScanLineCodeFailBlock) ScanLineCodeFailBlock(*this);
    return;
  }
  // Every batch that gets this far stops the line and the camera and detaches the delegate, so one
  // card is read only once.
  stopScanCodeReading();
  if (output) output->setMetadataObjectsDelegate({});
  // Only the first object's text is used.
  const auto& text = objects.front().stringValue;
  if (!text || text->empty()) {
    CommonHelper::showMessage("该会员卡条码无法识别！", 3.0);
    if (ScanLineCodeFailBlock) ScanLineCodeFailBlock(*this);
    return;
  }
  // A card number is the shopper's: the log keeps only its end.
  base::log("---------%s", maskedCardNumber(*text).c_str());
  // This strong reference keeps the controller alive through popSelf for the rest of the call.
  auto keep = self();
  if (ScanLineCodeSuncessBlock) {
    ScanLineCodeSuncessBlock(*this, *text);
    // Without a success block the screen stays, and only the pause below applies.
    popSelf(true);
  }
  // Scanning restarts at once, but reads reach this screen only after kReadPause has re-armed the
  // delegate. A popped screen also fails the check at the top.
  addOutputInterval();
  startScanCodeReading();
}
