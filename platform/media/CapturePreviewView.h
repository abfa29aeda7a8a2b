#pragma once
// CapturePreviewView: the live camera picture of a capture session, laid under a scanner's
// views. Headless, it only keeps its session and how the picture fills it.

#include <memory>

#include "platform/media/CaptureSession.h"
#include "platform/ui/View.h"

namespace media {

enum class VideoGravity { resize, resizeAspect, resizeAspectFill };

class CapturePreviewView : public ui::View {
 public:
  explicit CapturePreviewView(std::shared_ptr<CaptureSession> session) : session_(std::move(session)) {
    setUserInteractionEnabled(false);
  }
  std::string className() const override { return "CapturePreviewView"; }

  const std::shared_ptr<CaptureSession>& session() const { return session_; }
  VideoGravity videoGravity() const { return gravity_; }
  void setVideoGravity(VideoGravity gravity) { gravity_ = gravity; }

 private:
  std::shared_ptr<CaptureSession> session_;
  VideoGravity gravity_ = VideoGravity::resizeAspect;
};

}  // namespace media
