// Decoding pictures through the image library, as a downloaded banner or a cached file gives
// their bytes: any bytes decode to a picture whose pixels match its size, or to a reason. A
// picture that decodes encodes to PNG and JPEG, and each of those decodes again to the same
// size (PNG to the same pixels). A header declaring more than the largest side or the pixel
// budget is refused before the decoder allocates for it; no picture comes out larger than
// the largest kept side, and its opaque flag says what its pixels do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/picture/picture_header.h"
#include "platform/picture/sdl_picture_codec.h"

namespace {

const plum::Picture* pictureOf(const plum::DecodedPicture& decoded) {
    if (const auto* reason = std::get_if<std::string>(&decoded)) {
        if (reason->empty()) abort();
        return nullptr;
    }
    const auto& picture = std::get<std::shared_ptr<const plum::Picture>>(decoded);
    if (!picture || picture->width <= 0 || picture->height <= 0) abort();
    // No picture larger than the codec allows, whatever its header declared.
    const auto largest = static_cast<int>(plum::kLargestKeptSide);
    if (picture->width > largest || picture->height > largest) abort();
    if (picture->rgba.size() != static_cast<std::size_t>(picture->width) * picture->height * 4)
        abort();
    // Drawn without blending when opaque: the flag must say what the pixels do.
    bool opaque = true;
    for (std::size_t alpha = 3; alpha < picture->rgba.size(); alpha += 4)
        opaque = opaque && picture->rgba[alpha] == 0xFF;
    if (picture->opaque != opaque) abort();
    return picture.get();
}

void roundTrip(const plum::PictureCodec& codec, const plum::Picture& picture,
               plum::PictureFormat format) {
    const auto encoded = codec.encode(picture, format);
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded);
    if (!bytes || bytes->empty()) abort();
    const auto decoded = codec.decode(*bytes);
    const plum::Picture* back = pictureOf(decoded);
    if (!back || back->width != picture.width || back->height != picture.height) abort();
    if (format == plum::PictureFormat::Png && back->rgba != picture.rgba) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const plum::SdlPictureCodec codec;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto decoded = codec.decode(bytes);
    const plum::Picture* picture = pictureOf(decoded);
    // What the header declares too large is never decoded: the game refuses a downloaded
    // picture by the same reading of its header.
    if (const auto size = plum::declaredPictureSize(bytes);
        picture && size && plum::oversizedReason(*size))
        abort();
    if (!picture) return 0;
    roundTrip(codec, *picture, plum::PictureFormat::Png);
    roundTrip(codec, *picture, plum::PictureFormat::Jpeg);
    return 0;
}
