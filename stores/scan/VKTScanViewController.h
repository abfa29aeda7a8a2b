#pragma once
// VKTScanViewController: the full-screen camera scanner. It reads QR codes and the common
// barcodes inside the clear hole of its dimmed mask, sends each code's text to the server
// ("common/scan") and hands the server's whole answer to its opener's success block, which
// decides what the code means. After each read it waits for the answer and takes new reads
// 3.0 s after it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/common/CommonHelper.h"
#include "platform/base/Timer.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

class VKTScanViewController : public ui::ViewController, public media::MetadataOutputDelegate {
 public:
  using SuccessBlock = std::function<void(VKTScanViewController& scanner, const nlohmann::json& answer)>;
  using FailBlock = std::function<void(VKTScanViewController& scanner)>;

  static constexpr double kLineInterval = 0.025;
  static constexpr double kReadPause = 3.0;

  ~VKTScanViewController() override;
  std::string className() const override { return "VKTScanViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void loadUI();
  void loadScanUI();
  void initUI();
  // The output's region of interest for a hole of that size (axes swapped, normalised).
  static ui::Rect getReaderViewBoundsWithSize(ui::Size size);
  void setOverlayPickerView();
  void startScanCodeReading();
  void stopScanCodeReading();
  void addOutputInterval();
  void outputInterval();
  void animationLine();
  void goBack();
  void didOutputMetadataObjects(media::MetadataOutput& output, const std::vector<media::MetadataObject>& objects) override;

  // The parts of the capture pipeline, made on first use.
  std::shared_ptr<media::CapturePreviewView> qrVideoPreviewLayer();
  std::shared_ptr<media::MetadataOutput> output();
  std::shared_ptr<media::CaptureDevice> device();
  std::shared_ptr<media::CaptureDeviceInput> input();
  std::shared_ptr<media::CaptureSession> session();

  // The top of the scan frame: 170 points on a 375-point-wide screen.
  static double frameTop();

  std::int32_t num = 0;
  bool upOrdown = false;
  SuccessBlock ScanCodeSuncessBlock;
  FailBlock ScanCodeFailBlock;
  std::shared_ptr<ui::View> maskView;
  std::shared_ptr<ui::ImageView> scanImageView;
  std::shared_ptr<ui::ImageView> line;
  std::shared_ptr<base::Timer> lineTimer;
  std::shared_ptr<base::Timer> outputTimer;
  // The cover while opening and the cover while a code is sent.
  std::shared_ptr<ui::View> loadingCover;
  std::shared_ptr<ui::View> requestCover;

 private:
  std::weak_ptr<VKTScanViewController> weakSelf();
  void becomeDelegate();
  void resignDelegate();
  void sendCode(const std::string& text);

  std::shared_ptr<media::CapturePreviewView> preview_;
  std::shared_ptr<media::MetadataOutput> output_;
  std::shared_ptr<media::CaptureDevice> device_;
  std::shared_ptr<media::CaptureDeviceInput> input_;
  bool inputTried_ = false;
  std::shared_ptr<media::CaptureSession> session_;
  std::shared_ptr<CommonHelper> loadingHelper_, requestHelper_;
};
