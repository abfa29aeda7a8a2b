/*
 * Runs the camera scanner's lifecycle: viewDidLoad shows an opening cover, then timed main-queue
 * steps build the capture pipeline, mask and scan line, start reading and fade the cover. The
 * capture parts are built on first use through session(), input(), output() and
 * qrVideoPreviewLayer(). Each read arrives in didOutputMetadataObjects, which stops reading, drops
 * the delegate and sends the text. When the answer returns, reading restarts, but the delegate is
 * set again only kReadPause later through addOutputInterval. The controller has to be owned by a
 * shared_ptr, because shared_from_this is used throughout and queued blocks hold weak references.
 */
#include "stores/scan/VKTScanViewController.h"

#include <nlohmann/json.hpp>

#include "core/net/LogMask.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/scan/ScanSession.h"
#include "stores/detail/VKTBindCardHandel.h"

namespace {

using scan::kLineHeight;
using scan::kTopBand;
constexpr double kHoleInset = 55;
constexpr double kFrameInset = 50;
const ui::Color kCoverColor = ui::Color::rgb(73, 53, 60);

ui::Rect screenBounds() { return ui::Screen::mainBounds(); }

// The cover starts below the top band but takes the full screen height, so it runs kTopBand past
// the bottom edge.
std::shared_ptr<ui::View> cover() {
  const ui::Rect s = screenBounds();
  auto view = std::make_shared<ui::View>(ui::Rect(0, kTopBand, s.width(), s.height()));
  view->setBackgroundColor(kCoverColor);
  return view;
}

}  // namespace

double VKTScanViewController::frameTop() { return scan::frameTop(); }

std::weak_ptr<VKTScanViewController> VKTScanViewController::weakSelf() {
  return std::static_pointer_cast<VKTScanViewController>(shared_from_this());
}

// Timers and the session are shared objects, so they are stopped explicitly here rather than left
// to run once the controller is gone.
VKTScanViewController::~VKTScanViewController() {
  if (lineTimer) lineTimer->invalidate();
  if (outputTimer) outputTimer->invalidate();
  if (session_) session_->stopRunning();
  if (preview_) preview_->removeFromSuperview();
  if (line) line->removeFromSuperview();
}

void VKTScanViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect s = screenBounds();
  view()->setFrame(ui::Rect(0, 0, s.width(), s.height()));
  loadUI();
  // Resetting after loadUI still comes first, because loadUI only posts delayed work. The line is
  // first placed at t + 2 * num with num at 0.
  num = 0;
  upOrdown = false;
  // Without the back control only the swipe-back gesture leaves.
  scan::addBackButton(*view(), std::static_pointer_cast<VKTScanViewController>(shared_from_this()),
                      &VKTScanViewController::goBack);
}

void VKTScanViewController::loadUI() {
  loadingHelper_ = scan::showCover(*view(), loadingCover);

  auto weak = weakSelf();
  // At 0.1 s the pipeline, mask and line are built and reading starts. At 0.3 s the cover fades to
  // 0.8 alpha over 0.1 s and is removed, and then the frame image grows to its final size over 0.3
  // s. A controller popped in the meantime skips both steps.
  base::MainQueue::shared().postDelayed(0.1, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->loadScanUI();
    self->setOverlayPickerView();
    self->startScanCodeReading();
  });
  base::MainQueue::shared().postDelayed(0.3, [weak] {
    auto self = weak.lock();
    if (!self) return;
    ui::View::animateWithDuration(
        0.1, [self] {
          self->loadingCover->setAlpha(0.8);
          self->loadingHelper_->stopActivityIndicator();
        },
        [weak](bool) {
          auto self = weak.lock();
          if (!self) return;
          self->loadingCover->removeFromSuperview();
          const double w = screenBounds().width(), t = frameTop();
          ui::View::animateWithDuration(0.3, [self, w, t] {
            if (self->scanImageView) {
              // The frame image goes from its 70-point inset to 50. On a 375-point screen it ends
              // at (50, 170, 275, 275).
              self->scanImageView->setFrame(ui::Rect(kFrameInset, t, w - 2 * kFrameInset, w - 2 * kFrameInset));
            }
          });
        });
  });
}

void VKTScanViewController::loadScanUI() {
  const auto status = media::Camera::authorizationStatus();
  // Only the pipeline is skipped here. The 0.1 s block still adds the mask and line and starts the
  // line timer.
  if (status == media::CameraAuthorization::restricted || status == media::CameraAuthorization::denied) {
    // Said only over the scanner itself, not over a screen that came in over it meanwhile.
    if (isShownOnTop()) CommonHelper::showAlertViewWith("摄像头访问受限");
    return;
  }
  initUI();
}

void VKTScanViewController::initUI() {
  auto capture = session();
  scan::pickBestPreset(*capture);
  // input() can be null when the device gives no input, and then the session is configured without
  // one.
  if (auto in = input(); in && capture->canAddInput(in)) capture->addInput(in);
  // The first call to output() also fixes its region of interest.
  if (capture->canAddOutput(output())) capture->addOutput(output());
  output()->setMetadataObjectTypes(
      {media::CodeFormat::qrCode, media::CodeFormat::ean13, media::CodeFormat::ean8, media::CodeFormat::code128});
  becomeDelegate();
  auto preview = qrVideoPreviewLayer();
  preview->setVideoGravity(media::VideoGravity::resizeAspectFill);
  // Index 0 puts the preview behind the mask, frame, line and back control.
  view()->insertSubview(preview, 0);
  const ui::Rect s = screenBounds();
  preview->setFrame(ui::Rect(0, 0, s.width(), s.height()));
}

ui::Rect VKTScanViewController::getReaderViewBoundsWithSize(ui::Size size) {
  return scan::readerBounds(kHoleInset, size);
}

void VKTScanViewController::setOverlayPickerView() {
  const double w = screenBounds().width(), t = frameTop();
  const double hole = w - 2 * kHoleInset;
  // The mask begins below the top band, so the hole's y is shifted up by kTopBand. On a 375-point
  // screen that gives y = 170 + 5 - 64 = 111 and a 265-point square.
  maskView = scan::addMask(*view(), ui::Rect(kHoleInset, t + 5 - kTopBand, hole, hole));

  scanImageView = std::make_shared<ui::ImageView>(ui::Rect(70, t + 20, w - 140, w - 140));
  scanImageView->setImage(ui::Image::named("ico_saoyisao_bk"));
  view()->addSubview(scanImageView);
  // The line's y is t + 2 * num, and animationLine keeps this same formula.
  line = std::make_shared<ui::ImageView>(ui::Rect(kFrameInset, t + 2 * num, w - 2 * kFrameInset, kLineHeight));
  line->setImage(ui::Image::named("ff_QRCodeScanLine"));
  view()->addSubview(line);
}

void VKTScanViewController::startScanCodeReading() {
  // Invalidating first keeps two timers from driving the line at once.
  if (lineTimer) lineTimer->invalidate();
  lineTimer = scan::lineTimer(std::static_pointer_cast<VKTScanViewController>(shared_from_this()), kLineInterval,
                              &VKTScanViewController::animationLine);
  session()->startRunning();
}

void VKTScanViewController::stopScanCodeReading() {
  if (lineTimer) lineTimer->invalidate();
  lineTimer.reset();
  session()->stopRunning();
}

// A one-shot timer replaces any pending one, so only the latest read schedules the resume 3.0 s
// later.
void VKTScanViewController::addOutputInterval() {
  if (outputTimer) outputTimer->invalidate();
  auto weak = weakSelf();
  outputTimer = base::Timer::scheduled(kReadPause, false, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->outputInterval();
  });
}

// Setting the delegate again lets reads arrive once more.
void VKTScanViewController::outputInterval() {
  becomeDelegate();
  if (outputTimer) outputTimer->invalidate();
  outputTimer.reset();
}

void VKTScanViewController::animationLine() {
  if (!line) return;
  const double w = screenBounds().width(), t = frameTop();
  // The travel is w - 100 - 12, which is 263 on a 375-point screen.
  scan::stepLine(num, upOrdown, w - 2 * kFrameInset - kLineHeight);
  line->setFrame(ui::Rect(kFrameInset, t + 2 * num, w - 2 * kFrameInset, kLineHeight));
}

void VKTScanViewController::goBack() {
  popSelf(true);
}

void VKTScanViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Coming back to this screen restores the delegate that viewDidDisappear dropped.
  becomeDelegate();
}

void VKTScanViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // The pending resume is cancelled so that a hidden scanner does not register for reads 3 s
  // later.
  if (outputTimer) outputTimer->invalidate();
  outputTimer.reset();
  resignDelegate();
}

void VKTScanViewController::becomeDelegate() {
  output()->setMetadataObjectsDelegate(std::static_pointer_cast<media::MetadataOutputDelegate>(
      std::static_pointer_cast<VKTScanViewController>(shared_from_this())));
}

void VKTScanViewController::resignDelegate() { output()->setMetadataObjectsDelegate({}); }

void VKTScanViewController::didOutputMetadataObjects(media::MetadataOutput&,
                                                     const std::vector<media::MetadataObject>& objects) {
  // A scanner the shopper has left (or a screen covers) reads nothing, from the start of its pop.
  if (!isShownOnTop()) return;
  // An empty batch reports failure, but reading and the delegate stay as they are.
  if (objects.empty()) {
    if (ScanCodeFailBlock) ScanCodeFailBlock(*this);
    return;
  }
  // Reading stops and the delegate goes before the send, so no second code can arrive while the
  // request is out.
  stopScanCodeReading();
  resignDelegate();
  const auto& text = objects.front().stringValue;
  if (!text || text->empty()) {
    // A code without text: reading stays stopped until the screen is left.
    if (ScanCodeFailBlock) ScanCodeFailBlock(*this);
    return;
  }
  sendCode(*text);
}

void VKTScanViewController::sendCode(const std::string& text) {
  // A code's text as it was read: a signed link, say.
  base::log("---------%s", logmask::text(text).c_str());
  const ui::Rect s = screenBounds();
  // The spinner is centred in the cover below the band. For 375 x 667 that is x = 162.5 and y =
  // (667 - 64 - 50) / 2 = 276.5.
  requestCover = cover();
  view()->addSubview(requestCover);
  view()->bringSubviewToFront(requestCover);
  requestHelper_ = std::make_shared<CommonHelper>();
  requestHelper_->setActivityIndicatorView(requestCover);
  requestHelper_->startActivityIndicator();
  requestHelper_->activityIndicator->setFrame(
      ui::Rect((s.width() - 50) / 2, (s.height() - kTopBand - 50) / 2, 50, 50));

  auto weak = weakSelf();
  VKTBindCardHandel::shared().loadScanRequestWithContent(
      text, [weak](const nlohmann::json* result, bool success, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        self->requestHelper_->stopActivityIndicator();
        self->requestCover->removeFromSuperview();
        if (success && self->ScanCodeSuncessBlock) {
          self->ScanCodeSuncessBlock(*self, result ? *result : nlohmann::json::object());
        }
        self->startScanCodeReading();
        self->addOutputInterval();
      });
}

std::shared_ptr<media::CapturePreviewView> VKTScanViewController::qrVideoPreviewLayer() {
  if (!preview_) preview_ = std::make_shared<media::CapturePreviewView>(session());
  return preview_;
}

std::shared_ptr<media::MetadataOutput> VKTScanViewController::output() {
  if (!output_) {
    output_ = std::make_shared<media::MetadataOutput>();
    const double hole = screenBounds().width() - 2 * kHoleInset;
    // The region of interest is set once, from the screen width at the moment output() is first
    // called.
    output_->setRectOfInterest(getReaderViewBoundsWithSize({hole, hole}));
  }
  return output_;
}

std::shared_ptr<media::CaptureDevice> VKTScanViewController::device() {
  if (!device_) device_ = media::Camera::defaultVideoDevice();
  return device_;
}

std::shared_ptr<media::CaptureDeviceInput> VKTScanViewController::input() {
  // inputTried_ limits this to one attempt. A failure shows the message once, and later calls
  // return null without trying again.
  if (!input_ && !inputTried_) {
    inputTried_ = true;
    std::string error;
    input_ = media::CaptureDeviceInput::withDevice(device(), error);
    if (!input_) CommonHelper::showMessage("没有摄像头-" + error, 3.0);
  }
  return input_;
}

std::shared_ptr<media::CaptureSession> VKTScanViewController::session() {
  if (!session_) session_ = std::make_shared<media::CaptureSession>();
  return session_;
}
