// The committed pictures' check: what counts as the same picture, and what as a stale one.
#if defined(HALVAREN_PICTURES)

#include <gtest/gtest.h>

#include <fstream>

#include "sandbox/view/PictureComparison.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using sandbox::Picture;

Picture Grey(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The middle grey leaves room both ways: the moves used below, from -120 to 100, stay within a
    // byte and do not wrap.
    picture.rgb.assign(static_cast<std::size_t>(width * height * 3), 128);
    return picture;
}

// `pixels` pixels from the first on, one channel of each moved by `by`.
Picture Changed(Picture picture, int pixels, int channel, int by) {
    for (int i = 0; i < pixels; ++i) {
        // Pixels lie as three bytes in a row, so the blue of pixel 2 is at 2 * 3 + 2 = 8.
        unsigned char& value = picture.rgb[static_cast<std::size_t>(i * 3 + channel)];
        value = static_cast<unsigned char>(value + by);
    }
    return picture;
}

TEST(PictureComparison, SmallRenderingDifferencesPassAndRealChangesFail) {
    const Picture drawn = Grey(40, 30);
    struct Case {
        const char* what;
        Picture committed;
        std::size_t changed;
        bool passes;
    };
    const Case cases[] = {
        {"the same pixels", drawn, 0, true},
        {"every pixel a little lighter", Changed(drawn, 1200, 0, 64), 0, true},
        {"every pixel a little darker in blue", Changed(drawn, 1200, 2, -64), 0, true},
        {"a few glyph edges", Changed(drawn, 8, 1, 100), 8, true},
        {"a changed word", Changed(drawn, 9, 1, 65), 9, false},
        {"a new line of text", Changed(drawn, 300, 0, -120), 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A channel moved by 64 does not make its pixel count as changed, and one moved by 65
        // does. At 1200 pixels, 8 changed ones pass and 9 fail.
        const sandbox::PictureDifference difference = ComparePictures(c.committed, drawn);
        EXPECT_TRUE(difference.same_size);
        EXPECT_EQ(difference.changed_pixels, c.changed);
        EXPECT_EQ(difference.pixels, 1200u);
        EXPECT_EQ(difference.within_tolerance(), c.passes);
    }
}

TEST(PictureComparison, APictureOfAnotherSizeIsStale) {
    // 30 by 40 has as many bytes as 40 by 30, so the sides have to be compared and not only the
    // amount of data.
    for (const Picture& other : {Grey(40, 31), Grey(39, 30), Grey(30, 40)}) {
        const sandbox::PictureDifference difference = ComparePictures(Grey(40, 30), other);
        EXPECT_FALSE(difference.same_size);
        EXPECT_FALSE(difference.within_tolerance());
    }
}

class PictureFiles : public TemporaryFolderTest {
protected:
    PictureFiles() : TemporaryFolderTest("halvaren-pictures-") {}
};

TEST_F(PictureFiles, AFileThatIsNoPictureIsNamed) {
    std::ofstream(folder_ / "text.png") << "not a picture";
    for (const char* name : {"missing.png", "text.png"}) {
        std::string error;
        EXPECT_FALSE(sandbox::ReadPicture(folder_ / name, error));
        // A missing file and one that cannot be decoded both have to give the full path in the
        // error, so that its reader can tell which picture is meant.
        EXPECT_NE(error.find((folder_ / name).string()), std::string::npos) << error;
    }
}

}  // namespace

#endif  // HALVAREN_PICTURES
