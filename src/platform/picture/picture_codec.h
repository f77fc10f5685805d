#pragma once
// Decoding downloaded pictures and encoding them for the cache folder. A build without the
// image library has a codec that says so on every call.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/picture.h"

namespace plum {

enum class PictureFormat { Png, Jpeg };

// A picture or the reason there is none.
using DecodedPicture = std::variant<std::shared_ptr<const Picture>, std::string>;
// The file's bytes or the reason there are none.
using EncodedPicture = std::variant<std::vector<std::uint8_t>, std::string>;

class PictureCodec {
public:
    virtual ~PictureCodec() = default;
    // PNG or JPEG (told apart by their contents) to RGBA pixels; any other format is refused.
    virtual DecodedPicture decode(const std::vector<std::uint8_t>& bytes) const = 0;
    virtual EncodedPicture encode(const Picture& picture, PictureFormat format) const = 0;
};

class NoPictureCodec : public PictureCodec {
public:
    static constexpr const char* kReason = "this build has no picture codec (built without SDL)";
    DecodedPicture decode(const std::vector<std::uint8_t>&) const override {
        return std::string(kReason);
    }
    EncodedPicture encode(const Picture&, PictureFormat) const override {
        return std::string(kReason);
    }
};

}  // namespace plum
