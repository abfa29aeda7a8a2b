#pragma once
// VKTScanBindViewController: reads the barcode on a store's membership card (EAN-13, EAN-8,
// Code 128; no QR codes) inside a card-shaped hole and hands its text straight back to the
// store detail that opened it, then closes. "手动输入" leads to typing the number instead.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/CommonHelper.h"
#include "platform/base/Timer.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "stores/detail/CardScanLink.h"

class VKTScanBindViewController : public ui::ViewController,
                                  public media::MetadataOutputDelegate,
                                  public CardScanTarget {
 public:
  using FailBlock = std::function<void(VKTScanBindViewController& scanner)>;
  static constexpr double kLineInterval = 0.025;
  static constexpr double kReadPause = 3.0;

  ~VKTScanBindViewController() override;
  std::string className() const override { return "VKTScanBindViewController"; }

  void setScanLineCodeSuncessBlock(CodeBlock block) override { ScanLineCodeSuncessBlock = std::move(block); }
  void setCardOwner(std::weak_ptr<ui::ViewController> owner) override { cardOwner = std::move(owner); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void loadUI();
  void initUI();
  static ui::Rect getReaderViewBoundsWithSize(ui::Size size);
  void setOverlayPickerView();
  void startScanCodeReading();
  void stopScanCodeReading();
  void addOutputInterval();
  void outputInterval();
  void animationLine();
  void goBack();
  void inputButtonTouchUpInsideClick();
  void didOutputMetadataObjects(media::MetadataOutput& output, const std::vector<media::MetadataObject>& objects) override;

  // The top of the frame (170 on a 375-point screen) and the card frame's height.
  static double frameTop();
  static double cardFrameHeight();

  std::int32_t num = 0;
  bool upOrdown = false;
  CodeBlock ScanLineCodeSuncessBlock;
  FailBlock ScanLineCodeFailBlock;
  std::weak_ptr<ui::ViewController> cardOwner;
  std::shared_ptr<media::CaptureSession> qrSession;
  std::shared_ptr<media::CapturePreviewView> qrVideoPreviewLayer;
  std::shared_ptr<media::MetadataOutput> output;
  std::shared_ptr<ui::View> maskView;
  std::shared_ptr<ui::ImageView> line;
  std::shared_ptr<base::Timer> lineTimer;
  std::shared_ptr<base::Timer> outputTimer;
  std::shared_ptr<ui::Button> inputBtn;
  std::shared_ptr<ui::ImageView> scanImageView;
  std::shared_ptr<ui::View> loadingCover;

 private:
  std::shared_ptr<VKTScanBindViewController> self();
  std::shared_ptr<CommonHelper> loadingHelper_;
};

// A card number as the log may show it: all but its last four characters starred.
std::string maskedCardNumber(const std::string& number);
