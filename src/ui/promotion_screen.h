#pragma once
// The cross-promotion banner's screen: the picture over a dimmed screen, shrunk to fit the
// frame above the advert strip, with its close button on the picture's top-right corner and
// "DOWNLOAD" a little above its bottom, both kept inside the frame and apart: a banner that
// cannot be closed by touch is never shown. What the buttons do is the caller's.
#include <functional>
#include <memory>

#include "runtime/node.h"
#include "runtime/picture.h"
#include "ui/screen_context.h"

namespace plum {

struct PromotionScreenActions {
    std::function<void()> close, download;
};

struct PromotionScreenParts {
    Node& screen;  // "BlackScreen": destroy it to close
    Node& close;   // "BannerClose"
};

PromotionScreenParts openPromotionScreen(Node& parent, const ScreenContext& screen,
                                         std::shared_ptr<const Picture> texture,
                                         const PromotionScreenActions& actions);

}  // namespace plum
