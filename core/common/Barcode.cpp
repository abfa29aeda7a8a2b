/*
 * Renders text as a Code 128 barcode image, giving none when the text has no ISO Latin-1 byte
 * form.
 */
#include "core/common/CommonHelper.h"
#include "core/common/Latin1.h"
#include "platform/media/Code128Writer.h"

std::shared_ptr<ui::Image> CommonHelper::generateBarCode(const std::string& text, double width, double height) {
  auto bytes = latin1Bytes(text);
  if (!bytes) return nullptr;
  return media::Code128Writer::image(*bytes, width, height);
}
