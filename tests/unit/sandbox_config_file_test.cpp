// cfg/config.cfg: the host's kept console variables, in text and on disk.
#include <gtest/gtest.h>

#include <fstream>

#include "sandbox/host/ConfigFile.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using namespace sandbox;

TEST(ConfigFile, TextRoundTripKeepsEveryValue) {
    ConfigValues values = {
        {"hv_plugin_enabled", "1"},  {"hv_text_scale", "2.5"},    {"empty", ""},
        {"spaces", "  two  words "}, {"quote", "say \"hi\""},     {"backslash", "C:\\Host\\"},
        {"lines", "one\ntwo\r\n"},   {"hash", "# not a comment"},
    };
    // The values hold what the format itself uses: quotes, backslashes, line breaks and a leading
    // #. An unclosed quote spoils its line, so a raw line break inside a value would lose that
    // value; writing must escape it and reading must undo that.
    EXPECT_EQ(ParseConfigText(FormatConfigText(values)), values);
}

TEST(ConfigFile, TextIsOneQuotedValueALine) {
    EXPECT_EQ(FormatConfigText({{"a", "1"}, {"b", "x\"y"}}), "a \"1\"\nb \"x\\\"y\"\n");
}

TEST(ConfigFile, ReadingSkipsLinesThatAreNotNameAndQuotedValue) {
    struct Case {
        const char* text;
        ConfigValues values;
    } cases[] = {
        {"a \"1\"\n", {{"a", "1"}}},
        {"a \"1\"", {{"a", "1"}}},                             // no final line break
        {"a \"1\"\r\nb \"2\"\r\n", {{"a", "1"}, {"b", "2"}}},  // saved on Windows
        {"a\t\"1\" trailing words\n", {{"a", "1"}}},
        {"a 1\nb \"2\"\n", {{"b", "2"}}},      // unquoted value
        {"a \"1\nb \"2\"\n", {{"b", "2"}}},    // unclosed quote
        {"\"1\"\n \"2\"\n", {}},               // no name
        {"a \"1\"\na \"2\"\n", {{"a", "2"}}},  // the later line wins
        {"", {}},
    };
    // Each text is parsed as a whole, and a bad line costs only itself: in the unclosed quote row,
    // a is dropped but b on the next line is still read as 2.
    for (const Case& c : cases) EXPECT_EQ(ParseConfigText(c.text), c.values) << c.text;
}

class ConfigFileOnDisk : public TemporaryFolderTest {
protected:
    ConfigFileOnDisk() : TemporaryFolderTest("halvaren-cfg-test-") {}
};

TEST_F(ConfigFileOnDisk, WriteCreatesTheFolderAndReadsBack) {
    std::filesystem::path file = folder_ / "cfg" / "config.cfg";
    std::string error;
    ASSERT_TRUE(WriteConfigFile(file, {{"hv_max_attempts", "7"}}, error)) << error;
    EXPECT_EQ(ReadConfigFile(file), ConfigValues({{"hv_max_attempts", "7"}}));
    // New content is first written under the .new name, so a finished write must leave nothing
    // there.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "cfg" / "config.cfg.new"));
}

TEST_F(ConfigFileOnDisk, AMissingFileIsNoValues) {
    // Reading has no error to report through: a missing file gives the same empty result as empty
    // text.
    EXPECT_EQ(ReadConfigFile(folder_ / "cfg" / "config.cfg"), ConfigValues());
}

TEST_F(ConfigFileOnDisk, AFailedWriteLeavesTheOldFileWhole) {
    std::filesystem::path file = folder_ / "config.cfg";
    std::string error;
    ASSERT_TRUE(WriteConfigFile(file, {{"a", "1"}}, error));
    // The new content cannot be written beside the old file: that name is taken by a folder.
    std::filesystem::create_directory(folder_ / "config.cfg.new");
    // The write fails on the .new name before config.cfg is touched, so a still reads 1 and not 2.
    EXPECT_FALSE(WriteConfigFile(file, {{"a", "2"}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadConfigFile(file), ConfigValues({{"a", "1"}}));
}

TEST_F(ConfigFileOnDisk, AFolderInTheWayIsAFailedWrite) {
    // Here the folder sits on the target name itself, not on the .new name beside it.
    std::filesystem::create_directories(folder_ / "cfg" / "config.cfg");
    std::string error;
    EXPECT_FALSE(WriteConfigFile(folder_ / "cfg" / "config.cfg", {{"a", "1"}}, error));
}

}  // namespace
