#pragma once
// CellTilt: the store lists' cells lean back with the drag, up to 40 degrees, and ease flat
// again when the list settles. It follows the drag's anchor across turns of direction.

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transform3D.h"

class CellTilt {
 public:
  static constexpr double kMaxAngle = 40;

  explicit CellTilt(bool firstChange) : isFirstChange_(firstChange) {}

  void reset(bool firstChange);
  void beginDrag(const ui::ScrollView& scroll);
  // The drag's length from its anchor at offset y; on turning back the anchor moves so the
  // current angle carries on without a jump.
  double dragged(double y, double angle, double height);

  static double angleFor(double dragged, double height);
  static ui::Transform3D transform(double degrees);
  static void lean(ui::TableView& table, double degrees);
  static void flatten(ui::TableView& table, double duration);

 private:
  double oldOffset_ = 0, tempOffset_ = 0;
  bool isFirstChange_;
};
