#pragma once
// The gold yuan a bill earns: ⌊fen × rate / 100⌋ in exact integer arithmetic, the rate
// taken as the shortest decimal that reads back as the same double (0.29 is 29/100, so
// 100 yuan at 0.29 earns 29, not 28). A rate of 0 or below (or not a number) earns 0;
// the result saturates at the 32-bit maximum.
//
//   jinYuanPoints(Money::fromFen(9999), 0.05);   // 4

#include <cstdint>

#include "core/common/Money.h"

std::int32_t jinYuanPoints(const Money& amount, double rate);
