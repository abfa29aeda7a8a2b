/*
 * Holds the one shared instance, created on first use.
 */
#include "platform/sdk/MapServices.h"

namespace sdk {

MapServices& MapServices::shared() {
  static MapServices instance;
  return instance;
}

}  // namespace sdk
