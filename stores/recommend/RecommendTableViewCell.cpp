/*
 * Draws a recommended store on the store card cell, fed through the model's storeCard() and with
 * the collect image kept hidden.
 */
#include "stores/recommend/RecommendTableViewCell.h"

RecommendTableViewCell::RecommendTableViewCell(std::string reuseIdentifier)
    : StoreTableViewCell(std::move(reuseIdentifier)) {
  fontView->setBackgroundColor(ui::Color::white());
  collectImageView->setHidden(true);
}

void RecommendTableViewCell::setModel(const RecommendModel& model) {
  StoreTableViewCell::setModel(model.storeCard());
  // Set after the base setModel, so the collect image ends up hidden whatever that call did to it.
  collectImageView->setHidden(true);
}
