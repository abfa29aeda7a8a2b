#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/base/MainQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) view_ = std::make_shared<View>(Screen::mainBounds());
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  auto v = std::make_shared<View>(Screen::mainBounds());
  v->setBackgroundColor(std::nullopt);
  view_ = v;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  if (child->parent_.lock().get() == this) return;
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  auto keep = weak_from_this().lock();
  std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  transitionAnimated_ = animated;
  if (appearing) {
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    view();
    appearance_ = Appearance::Appearing;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
}

void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(transitionAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(transitionAnimated_);
  }
}

namespace {

// The window a presentation goes into: the presenter's, or its presenters'.
std::shared_ptr<Window> windowOf(ViewController& controller) {
  for (auto* c = &controller; c;) {
    if (c->isViewLoaded()) {
      if (auto w = c->view()->window()) return w;
    }
    auto next = c->presentingViewController();
    if (!next) next = c->parentViewController();
    c = next.get();
  }
  return nullptr;
}

}  // namespace

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
  if (!controller || presented_ || controller->presenting_.lock()) return;
  auto self = shared_from_this();
  presented_ = controller;
  controller->presenting_ = self;
  const bool covers = controller->presentationStyle_ == ModalPresentationStyle::FullScreen;

  auto view = controller->view();
  view->setFrame(Screen::mainBounds());
  if (auto window = windowOf(*this)) window->addSubview(view);
  controller->beginAppearanceTransition(true, animated);
  if (covers) beginAppearanceTransition(false, animated);

  base::MainQueue::shared().postDelayed(animated ? kTransitionDuration : 0,
                                        [self, controller, covers, completion = std::move(completion)] {
                                          if (self->presented_ != controller) return;
                                          controller->endAppearanceTransition();
                                          if (covers) self->endAppearanceTransition();
                                          if (completion) completion();
                                        });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  if (!presented_) {
    if (auto presenter = presenting_.lock()) presenter->dismissViewControllerAnimated(animated, std::move(completion));
    return;
  }
  auto self = shared_from_this();
  auto controller = presented_;
  // Whatever the presented controller presents goes with it.
  std::vector<std::shared_ptr<ViewController>> chain;
  for (auto c = controller; c; c = c->presented_) chain.push_back(c);
  const bool covers = controller->presentationStyle_ == ModalPresentationStyle::FullScreen;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->beginAppearanceTransition(false, animated);
    if ((*it)->isViewLoaded()) (*it)->view()->removeFromSuperview();
  }
  if (covers) beginAppearanceTransition(true, animated);
  for (auto& c : chain) {
    c->presented_.reset();
    c->presenting_.reset();
  }
  presented_.reset();

  base::MainQueue::shared().postDelayed(animated ? kTransitionDuration : 0,
                                        [self, chain, covers, completion = std::move(completion)] {
                                          for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                                            (*it)->endAppearanceTransition();
                                          }
                                          if (covers) self->endAppearanceTransition();
                                          if (completion) completion();
                                        });
}

}  // namespace ui
