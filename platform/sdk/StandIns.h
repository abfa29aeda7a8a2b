#pragma once
// Puts every SDK stand-in back to its first state (tests, between cases).

namespace sdk {

void resetStandIns();

}  // namespace sdk
