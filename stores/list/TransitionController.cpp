/*
 * Flies a snapshot of a store card between its list row and a trends page's header picture.
 * animateTransition runs the pop for type 1 and the push for any other value. The push snapshots
 * the tapped cell's fontView into the container, hides the real card and the header picture while
 * the page fades in, and then leaves the snapshot hidden there under kSnapshotTag. The pop finds
 * that snapshot by its tag and flies it back to the card while the page fades out. Each animation
 * looks up the card again by currentIndex in section 0 of sourceImagesContainerView, so a row with
 * no cell turns the flight into a plain fade.
 */
#include "stores/list/TransitionController.h"

#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "stores/StoreLinks.h"
#include "stores/list/StoreTableViewCell.h"

namespace {

// Null when the table gives no cell for the row or the cell is not a StoreTableViewCell; callers
// take that to mean there is no card to fly to or from.
std::shared_ptr<StoreTableViewCell> cardCell(ui::TableView& table, std::int64_t row) {
  return std::dynamic_pointer_cast<StoreTableViewCell>(table.cellForRowAtIndexPath({0, static_cast<long>(row)}));
}

// Hides or shows the card face and both buttons together, so the snapshot is the only copy on
// screen during a flight; a null cell does nothing.
void showCard(const std::shared_ptr<StoreTableViewCell>& cell, bool shown) {
  if (!cell) return;
  cell->fontView->setHidden(!shown);
  cell->payBtn->setHidden(!shown);
  cell->goldBtn->setHidden(!shown);
}

// Only a StoreTrendsPage has a header picture to land on; for any other page this is null and the
// snapshot keeps its frame.
std::shared_ptr<ui::ImageView> headerPicture(const std::shared_ptr<ui::ViewController>& page) {
  auto trends = std::dynamic_pointer_cast<StoreTrendsPage>(page);
  return trends ? trends->imageView() : nullptr;
}

void removeSnapshots(ui::View& container) {
  // The subviews are copied first because removeFromSuperview changes the container's subviews
  // while the loop runs.
  const auto subviews = container.subviews();
  for (const auto& view : subviews) {
    if (view->tag() == TransitionController::kSnapshotTag) view->removeFromSuperview();
  }
}

}  // namespace

std::shared_ptr<TransitionController> TransitionController::transitionWithType(
    std::uint64_t type, std::shared_ptr<ui::TableView> containerView, std::int64_t index) {
  return std::make_shared<TransitionController>(type, std::move(containerView), index);
}

void TransitionController::animateTransition(const std::shared_ptr<ui::TransitionContext>& context) {
  if (type == 1) {
    doPopAnimation(context);
  } else {
    doPushAnimation(context);
  }
}

void TransitionController::doPushAnimation(const std::shared_ptr<ui::TransitionContext>& context) {
  auto to = context->toViewController();
  auto container = context->containerView();
  auto cell = cardCell(*sourceImagesContainerView, currentIndex);
  // Clears any snapshot left by an earlier push, so the pop's viewWithTag finds only this one.
  removeSnapshots(*container);
  auto toView = to->view();
  auto picture = headerPicture(to);

  std::shared_ptr<ui::View> snapshot;
  if (cell) {
    // The snapshot is taken before the card is hidden, and its frame is converted into container
    // coordinates so that it covers the row exactly.
    snapshot = cell->fontView->snapshotViewAfterScreenUpdates(false);
    snapshot->setTag(kSnapshotTag);
    snapshot->setFrame(cell->fontView->convertRect(cell->fontView->bounds(), container.get()));
  }
  showCard(cell, false);
  // The page starts transparent and its header picture hidden, so the snapshot stands in for the
  // picture until the flight lands.
  toView->setAlpha(0);
  if (picture) picture->setHidden(true);
  container->addSubview(toView);
  // With the card off screen (the list reloaded meanwhile) the page only fades in.
  if (snapshot) container->addSubview(snapshot);

  ui::View::animateWithDuration(
      kDuration, 0, ui::AnimationCurve::EaseInOut,
      [&] {
        // Moves the snapshot onto the header picture's place in the container; without a picture
        // it stays over the row.
        if (snapshot && picture) snapshot->setFrame(picture->convertRect(picture->bounds(), container.get()));
        toView->setAlpha(1);
      },
      [context, snapshot, picture, cell](bool) {
        // The snapshot is only hidden, not removed, because the pop finds it again by its tag.
        if (snapshot) snapshot->setHidden(true);
        if (picture) picture->setHidden(false);
        context->completeTransition(true);
        // The card comes back only after completion, so the list is whole when the user returns to
        // it.
        showCard(cell, true);
      });
}

void TransitionController::doPopAnimation(const std::shared_ptr<ui::TransitionContext>& context) {
  auto to = context->toViewController();
  auto from = context->fromViewController();
  auto container = context->containerView();
  auto cell = cardCell(*sourceImagesContainerView, currentIndex);
  auto snapshot = container->viewWithTag(kSnapshotTag);
  // viewWithTag can answer with the container itself when the container carries the tag; that view
  // is not a snapshot.
  if (snapshot == container) snapshot = nullptr;
  // Without its card on screen the snapshot has nowhere to fly: the page only fades out.
  if (snapshot && !cell) {
    snapshot->removeFromSuperview();
    snapshot = nullptr;
  }
  if (snapshot) {
    // The snapshot must be in front of the page that fades out.
    container->bringSubviewToFront(snapshot);
    snapshot->setHidden(false);
  }
  showCard(cell, false);
  auto picture = headerPicture(from);
  if (picture) picture->setHidden(true);
  auto toView = to->view();
  // The list page goes to the back, under the fading page, so it shows through as that page's
  // alpha drops.
  container->insertSubview(toView, 0);
  auto fromView = from->view();

  ui::View::animateWithDuration(
      kDuration, 0, ui::AnimationCurve::EaseInOut,
      [&] {
        // cell is non-null whenever snapshot is, because of the earlier check. The target is the
        // card's current frame, which may differ from its frame at push time if the list has
        // scrolled.
        if (snapshot) snapshot->setFrame(cell->fontView->convertRect(cell->fontView->bounds(), container.get()));
        fromView->setAlpha(0);
      },
      [context, snapshot, cell, picture, fromView](bool) {
        // A pop can be cancelled, and completeTransition must be told which outcome happened.
        const bool completed = !context->transitionWasCancelled();
        context->completeTransition(completed);
        if (!completed) {
          // The page stays: it shows again whole, and the list's card is back in its row.
          if (snapshot) snapshot->setHidden(true);
          fromView->setAlpha(1);
          if (picture) picture->setHidden(false);
          showCard(cell, true);
          return;
        }
        showCard(cell, true);
        // After a finished pop the snapshot is removed, so the next push starts from a clean
        // container.
        if (snapshot) snapshot->removeFromSuperview();
      });
}
