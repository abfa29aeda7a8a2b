/*
 * Returns one process-wide board, built on first use as a function-local static.
 */
#include "platform/ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general() {
  static Pasteboard board;
  return board;
}

}  // namespace ui
