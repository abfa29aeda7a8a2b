#include "payments/pay/TradeRecordModel.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// Yuan to fen, rounded once; amounts beyond any real bill (or not finite) count as 0.
Money moneyOf(const nlohmann::json* value) {
  const double yuan = BaseModel::toDouble(value);
  const double fen = std::round(yuan * 100);
  if (!std::isfinite(fen) || std::fabs(fen) > 9e15) return Money();
  return Money::fromFen(static_cast<std::int64_t>(fen));
}

}  // namespace

TradeRecordModel::TradeRecordModel(const nlohmann::json& dic)
    : finishTime(toInt(field(dic, "finishTime"))),
      shopHead(toString(field(dic, "shopHead"))),
      amount(moneyOf(field(dic, "amount"))),
      payNo(toString(field(dic, "payNo"))),
      describe(toString(field(dic, "shopName"))) {}
