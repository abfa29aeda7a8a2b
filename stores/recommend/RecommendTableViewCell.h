#pragma once
// RecommendTableViewCell: the store card on a white card body, never with the new-trends mark.

#include "stores/list/StoreTableViewCell.h"
#include "stores/recommend/RecommendModel.h"

class RecommendTableViewCell : public StoreTableViewCell {
 public:
  explicit RecommendTableViewCell(std::string reuseIdentifier);
  std::string className() const override { return "RecommendTableViewCell"; }
  void setModel(const RecommendModel& model);
};
