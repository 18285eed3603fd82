// The pictures of sim_frame FILE and sim_panel FILE, checked as a person looks at them: where
// the overlay's text lands on the game view, and whether the settings page shows its table.
#if defined(HALVAREN_PICTURES)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <system_error>

#include "tests/support/BuildPaths.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows top to bottom, three bytes a pixel

    const unsigned char* At(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

std::optional<Picture> ReadPng(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) return std::nullopt;
    Picture picture{width, height, std::vector<unsigned char>(pixels, pixels + width * height * 3)};
    stbi_image_free(pixels);
    return picture;
}

// "draw X Y SX SY TEXT", as the sandbox prints it.
struct DrawLine {
    int x = 0;
    int y = 0;
    float x_scale = 0;
    float y_scale = 0;
    std::string text;
};

DrawLine ParseDraw(const std::string& line) {
    std::istringstream words(line.substr(5));
    DrawLine draw;
    std::string sx, sy;
    words >> draw.x >> draw.y >> sx >> sy;
    std::from_chars(sx.data(), sx.data() + sx.size(), draw.x_scale);
    std::from_chars(sy.data(), sy.data() + sy.size(), draw.y_scale);
    std::getline(words >> std::ws, draw.text);
    return draw;
}

// Where a person expects a drawn text: from its position down one line step (20 units a unit of
// scale), and no wider than a line step a character.
struct Box {
    int left, top, right, bottom;  // right and bottom excluded
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Box BoxOf(const DrawLine& draw) {
    const int step = static_cast<int>(20.0f * draw.y_scale);
    const int widest = static_cast<int>(20.0f * draw.x_scale) * static_cast<int>(draw.text.size());
    return {draw.x, draw.y, draw.x + widest, draw.y + step};
}

class SandboxPictures : public TemporaryFolderTest {
protected:
    SandboxPictures() : TemporaryFolderTest("halvaren-pictures-") {}

    ProcessResult Run(const std::string& script) {
        return RunSandboxScript(folder_ / "home", script);
    }
    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    static std::vector<std::string> Tagged(const ProcessResult& result, const std::string& tag) {
        std::vector<std::string> lines;
        for (const std::string& line : result.out)
            if (line.rfind(tag + " ", 0) == 0) lines.push_back(line);
        return lines;
    }
};

struct OverlayCase {
    const char* settings;  // console lines that place and scale the overlay
    int lines_drawn;
};

TEST_F(SandboxPictures, OverlayTextLandsInTheBoxesOfItsDrawLinesAndNowhereElse) {
    const OverlayCase cases[] = {
        {"hv_text_scale 1\n", 4},
        {"hv_text_scale 2\nhv_show_boost 1\n", 9},
        {"hv_text_scale 3.5\nhv_text_x 900\nhv_text_y 40\n", 4},
    };
    for (const OverlayCase& overlay : cases) {
        SCOPED_TRACE(overlay.settings);
        std::error_code ec;
        std::filesystem::remove_all(folder_ / "home", ec);
        const ProcessResult result = Run(std::string("hv_plugin_enabled 1\n") + overlay.settings +
                                         "sim_training Pack 2\n"
                                         "sim_frame \"" +
                                         File("bare.png") +
                                         "\"\n"
                                         "toggle_halvaren\n"
                                         "sim_frame \"" +
                                         File("overlay.png") + "\"\n");
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(Tagged(result, "image"),
                    ElementsAre("image " + File("bare.png") + " 1920 1080",
                                "image " + File("overlay.png") + " 1920 1080"));
        const std::vector<std::string> draws = Tagged(result, "draw");
        ASSERT_EQ(draws.size(), std::size_t(overlay.lines_drawn));
        std::vector<DrawLine> drawn;
        for (const std::string& line : draws) drawn.push_back(ParseDraw(line));

        const std::optional<Picture> bare = ReadPng(folder_ / "bare.png");
        const std::optional<Picture> shown = ReadPng(folder_ / "overlay.png");
        ASSERT_TRUE(bare && shown);
        ASSERT_EQ(shown->width, 1920);
        ASSERT_EQ(shown->height, 1080);

        // The text's pixels: those the overlay changed on the same game view.
        struct Ink {
            int top = 1080, bottom = -1, left = 1920, brightest = 0;
        };
        std::vector<Ink> ink(drawn.size());
        int stray = 0;
        for (int y = 0; y < 1080; ++y) {
            for (int x = 0; x < 1920; ++x) {
                if (std::equal(bare->At(x, y), bare->At(x, y) + 3, shown->At(x, y))) continue;
                std::size_t i = 0;
                while (i < drawn.size() && !BoxOf(drawn[i]).Holds(x, y)) ++i;
                if (i == drawn.size()) {
                    ++stray;
                    continue;
                }
                ink[i].top = std::min(ink[i].top, y);
                ink[i].bottom = std::max(ink[i].bottom, y);
                ink[i].left = std::min(ink[i].left, x);
                const unsigned char* p = shown->At(x, y);
                ink[i].brightest = std::max(ink[i].brightest, int(std::min({p[0], p[1], p[2]})));
            }
        }
        EXPECT_EQ(stray, 0) << "pixels changed outside every drawn text's box";
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(draws[i]);
            const float step = 20.0f * drawn[i].y_scale;
            ASSERT_GE(ink[i].bottom, 0) << "the text left no mark";
            EXPECT_GE(ink[i].bottom - ink[i].top + 1, 0.5f * step);  // as tall as its scale asks
            EXPECT_LE(ink[i].left - drawn[i].x, 0.5f * step);        // starts at its position
            EXPECT_GE(ink[i].brightest, 240);                        // in white
        }
    }
}

TEST_F(SandboxPictures, PagePictureShowsTheWindowAndGrowsWithTheShotTable) {
    const std::string script =
        "sim_panel\n"
        "sim_panel \"" +
        File("none.png") +
        "\"\n"
        "hv_plugin_enabled 1\n"
        "sim_training Pack 12\n"
        "sim_panel \"" +
        File("pack.png") + "\"\n";
    const ProcessResult result = Run(script);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> images = Tagged(result, "image");
    ASSERT_EQ(images.size(), 2u);
    const std::optional<Picture> none = ReadPng(folder_ / "none.png");
    const std::optional<Picture> pack = ReadPng(folder_ / "pack.png");
    ASSERT_TRUE(none && pack);
    // The announced sizes are the pictures' own.
    EXPECT_EQ(images[0], "image " + File("none.png") + " " + std::to_string(none->width) + " " +
                             std::to_string(none->height));
    EXPECT_EQ(images[1], "image " + File("pack.png") + " " + std::to_string(pack->width) + " " +
                             std::to_string(pack->height));
    EXPECT_EQ(pack->width, none->width);
    // Twelve rows of the table and its header: about as many lines of text more.
    EXPECT_GT(pack->height, none->height + 12 * 13);
    EXPECT_LT(pack->height, 1080);  // the window fits the page, not the screen

    // The same frame as without a file: the text lines come out alike.
    const std::vector<std::string> panel = Tagged(result, "panel");
    ASSERT_EQ(panel.size(), 23u + 23u + 42u);  // the page without a pack twice, then with it
    EXPECT_EQ(std::vector<std::string>(panel.begin(), panel.begin() + 23),
              std::vector<std::string>(panel.begin() + 23, panel.begin() + 46));
}

TEST_F(SandboxPictures, APictureThatCannotBeWrittenIsAnErrorLineAndTheRestRuns) {
    std::filesystem::create_directory(folder_ / "taken.png");  // a folder where the file goes
    struct BadFile {
        std::string file;
        const char* reason;
    };
    const BadFile cases[] = {
        {File("missing/frame.png"), "No such file or directory"},
        {File("taken.png"), "Is a directory"},
        {File("frame.bmp"), "ends in .png"},
    };
    for (const char* command : {"sim_frame", "sim_panel"}) {
        for (const BadFile& bad : cases) {
            SCOPED_TRACE(std::string(command) + " " + bad.file);
            const ProcessResult result =
                Run(std::string(command) + " \"" + bad.file + "\"\nhv_max_attempts\n");
            EXPECT_EQ(result.status, 1);
            ASSERT_EQ(result.ErrorLines().size(), 1u) << result.err;
            EXPECT_THAT(result.ErrorLines()[0], HasSubstr("line 1: "));
            EXPECT_THAT(result.ErrorLines()[0], HasSubstr(bad.reason));
            EXPECT_THAT(Tagged(result, "image"), IsEmpty());
            EXPECT_THAT(Tagged(result, "cvar"), ElementsAre("cvar hv_max_attempts = 10"));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "frame.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

}  // namespace

#endif  // HALVAREN_PICTURES
