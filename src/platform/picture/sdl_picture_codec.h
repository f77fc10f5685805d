#pragma once
// Pictures through SDL2_image. Needs no window or video subsystem, so headless runs use it.
#include "platform/picture/picture_codec.h"
#include "platform/picture/picture_header.h"

namespace plum {

// Pictures up to kLargestDeclaredSide a side within kPixelBudget
// (platform/picture/picture_header.h) are decoded, and scaled down to kLargestKeptSide, larger
// than any banner a screen shows; a header declaring more is refused undecoded.
class SdlPictureCodec : public PictureCodec {
public:
    static constexpr int kJpegQuality = 90;
    DecodedPicture decode(const std::vector<std::uint8_t>& bytes) const override;
    EncodedPicture encode(const Picture& picture, PictureFormat format) const override;
};

}  // namespace plum
