// The work a downloaded picture may cost: a JPEG's scans and a PNG's image data are counted
// before the decoder runs, so that a picture made to take minutes is refused at once, and
// the pictures an encoder makes are decoded as before.
#include <gtest/gtest.h>

#include "platform/picture/picture_work.h"
#include "support/hostile_pictures.h"
#include "platform/picture/sdl_picture_codec.h"

namespace plum {
namespace {

TEST(PictureWork, AJpegsScansAreCountedAndTooManyForItsSizeAreRefused) {
    const auto ordinary = test::progressiveJpeg(1080, 1920, 10);
    EXPECT_EQ(jpegScanCount(ordinary, 1000), 10u);
    EXPECT_EQ(jpegWorkReason(ordinary, {1080, 1920}), std::nullopt);
    const auto many = test::progressiveJpeg(1080, 1920, 30000);
    EXPECT_EQ(jpegScanCount(many, 1000), 1001u);  // counting stops past the limit
    const auto reason = jpegWorkReason(many, {1080, 1920});
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("more than 129 scans"), std::string::npos) << *reason;
    // The same scans over a picture a hundredth the size are still within its budget.
    EXPECT_EQ(jpegWorkReason(test::progressiveJpeg(108, 192, 1000), {108, 192}), std::nullopt);
}

TEST(PictureWork, APngWhoseImageDataOutgrowsItsRowsIsRefused) {
    EXPECT_EQ(pngRowBytes(test::pngWithExtraData(10, 3, 0)), 3u * (1 + 40));
    EXPECT_EQ(pngWorkReason(test::pngWithExtraData(1080, 1920, 0)), std::nullopt);
    const auto reason = pngWorkReason(test::pngWithExtraData(1080, 1920, 1));
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("more image data than its 8296320 bytes of rows"), std::string::npos)
        << *reason;
    EXPECT_EQ(pngWorkReason(test::pngWithExtraData(1080, 1920, 2048)), reason);
}

// What the encoders of the image library write, interlaced or not, passes the checks and
// decodes; the hostile pictures are refused by the codec with the reason.
TEST(PictureWork, TheCodecDecodesOrdinaryPicturesAndRefusesCostlyOnes) {
    SdlPictureCodec codec;
    std::vector<std::uint8_t> rgba(64 * 48 * 4, 0x80);
    auto picture = Picture::make(64, 48, rgba);
    ASSERT_TRUE(picture);
    for (auto format : {PictureFormat::Png, PictureFormat::Jpeg}) {
        const auto encoded = codec.encode(*picture, format);
        const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded);
        ASSERT_NE(bytes, nullptr);
        EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const Picture>>(codec.decode(*bytes)));
    }
    const auto progressive = codec.decode(test::progressiveJpeg(300, 200, 10));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const Picture>>(progressive));
    for (const auto& hostile :
         {test::progressiveJpeg(1080, 1920, 30000), test::pngWithExtraData(1080, 1920, 2048)}) {
        const auto decoded = codec.decode(hostile);
        ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
        EXPECT_NE(std::get<std::string>(decoded).find("more"), std::string::npos)
            << std::get<std::string>(decoded);
    }
}

}  // namespace
}  // namespace plum
