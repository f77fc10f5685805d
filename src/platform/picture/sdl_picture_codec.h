#pragma once
// Pictures through SDL2_image. Needs no window or video subsystem, so headless runs use it.
#include "platform/picture/picture_codec.h"
#include "platform/picture/picture_header.h"

namespace plum {

class SdlPictureCodec : public PictureCodec {
public:
    static constexpr int kJpegQuality = 90;
    // The largest side of a decoded picture: larger than any banner a screen shows. Pictures
    // up to kLargestDeclaredSide a side within kPixelBudget (platform/picture/picture_header.h)
    // are decoded and scaled down to it; a header declaring more is refused undecoded.
    static constexpr std::uint32_t kLargestSide = kLargestKeptSide;
    DecodedPicture decode(const std::vector<std::uint8_t>& bytes) const override;
    EncodedPicture encode(const Picture& picture, PictureFormat format) const override;
};

}  // namespace plum
