/*
 * Gives a label a faint black shadow offset down-right; a null label is skipped.
 */
#include "core/common/CommonHelper.h"
#include "platform/ui/Label.h"

void CommonHelper::setLabelTextShadowWithLabel(const std::shared_ptr<ui::Label>& label) {
  if (!label) return;
  label->setShadowColor(ui::Color{0, 0, 0, 0.2f});
  label->setShadowOffset({0.8, 0.8});
}
