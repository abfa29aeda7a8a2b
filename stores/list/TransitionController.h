#pragma once
// TransitionController: the card flight between the store tab and a store's trends page. A
// push flies a snapshot of the tapped card from its row to the page's header picture while
// the page fades in; the pop flies it home while the page fades out. The snapshot (tag 1864)
// stays hidden in the container between the two.

#include <cstdint>
#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/TransitionContext.h"

class TransitionController : public ui::AnimatedTransitioning {
 public:
  static constexpr long kSnapshotTag = 1864;
  static constexpr double kDuration = 0.5;

  // type 0 animates a push, 1 a pop.
  static std::shared_ptr<TransitionController> transitionWithType(std::uint64_t type,
                                                                  std::shared_ptr<ui::TableView> containerView,
                                                                  std::int64_t index);
  TransitionController(std::uint64_t type, std::shared_ptr<ui::TableView> containerView, std::int64_t index)
      : type(type), sourceImagesContainerView(std::move(containerView)), currentIndex(index) {}

  double transitionDuration(ui::TransitionContext&) override { return kDuration; }
  void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override;
  void doPushAnimation(const std::shared_ptr<ui::TransitionContext>& context);
  void doPopAnimation(const std::shared_ptr<ui::TransitionContext>& context);

  std::uint64_t type;
  std::shared_ptr<ui::TableView> sourceImagesContainerView;
  std::int64_t currentIndex;
};
