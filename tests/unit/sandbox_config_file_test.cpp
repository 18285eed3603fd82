// cfg/config.cfg: the host's kept console variables, in text and on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "sandbox/host/ConfigFile.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using namespace sandbox;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(ConfigFile, TextRoundTripKeepsEveryValue) {
    ConfigValues values = {
        {"hv_plugin_enabled", "1"},  {"hv_text_scale", "2.5"},    {"empty", ""},
        {"spaces", "  two  words "}, {"quote", "say \"hi\""},     {"backslash", "C:\\Host\\"},
        {"lines", "one\ntwo\r\n"},   {"hash", "# not a comment"},
    };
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
    for (const Case& c : cases) EXPECT_EQ(ParseConfigText(c.text), c.values) << c.text;
}

class ConfigFileOnDisk : public TemporaryFolderTest {
protected:
    ConfigFileOnDisk() : TemporaryFolderTest("halvaren-cfg-test-") {}
};

// What the folder holds besides `file`: a save leaves nothing of its own behind.
std::vector<std::string> NamesBeside(const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path() != file) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ConfigFileOnDisk, WriteCreatesTheFolderAndReadsBack) {
    std::filesystem::path file = folder_ / "cfg" / "config.cfg";
    std::string error;
    ASSERT_TRUE(WriteConfigFile(file, {{"hv_max_attempts", "7"}}, error)) << error;
    EXPECT_EQ(ReadConfigFile(file), ConfigValues({{"hv_max_attempts", "7"}}));
    ASSERT_TRUE(WriteConfigFile(file, {{"hv_max_attempts", "8"}}, error)) << error;
    EXPECT_EQ(ReadConfigFile(file), ConfigValues({{"hv_max_attempts", "8"}}));
    EXPECT_THAT(NamesBeside(file), IsEmpty());
}

TEST_F(ConfigFileOnDisk, AMissingFileIsNoValues) {
    EXPECT_EQ(ReadConfigFile(folder_ / "cfg" / "config.cfg"), ConfigValues());
}

// Names another program (or an older sandbox) left beside the file are neither written into
// nor removed.
TEST_F(ConfigFileOnDisk, FilesLeftBesideItAreLeftAlone) {
    std::filesystem::path file = folder_ / "config.cfg";
    std::ofstream(folder_ / "config.cfg.new") << "old";
    std::filesystem::create_directory(folder_ / "config.cfg.tmp-1-0");
    std::string error;
    ASSERT_TRUE(WriteConfigFile(file, {{"a", "1"}}, error)) << error;
    EXPECT_EQ(ReadConfigFile(file), ConfigValues({{"a", "1"}}));
    EXPECT_THAT(NamesBeside(file), ElementsAre("config.cfg.new", "config.cfg.tmp-1-0"));
}

#if !defined(_WIN32)

// A disk that fills up in the middle of the save, as a file-size limit makes it for this
// process (root included).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_limit_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
        rlimit limit = old_limit_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(ConfigFileOnDisk, AFailedWriteLeavesTheOldFileWhole) {
    std::filesystem::path file = folder_ / "config.cfg";
    std::string error;
    ASSERT_TRUE(WriteConfigFile(file, {{"a", "1"}}, error));
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(WriteConfigFile(file, {{"a", std::string(1000, 'x')}}, error));
    }
    EXPECT_THAT(error, HasSubstr("cannot write"));
    EXPECT_EQ(ReadConfigFile(file), ConfigValues({{"a", "1"}}));
    EXPECT_THAT(NamesBeside(file), IsEmpty());
}

#endif

TEST_F(ConfigFileOnDisk, AFolderInTheWayIsAFailedWrite) {
    std::filesystem::create_directories(folder_ / "cfg" / "config.cfg");
    std::string error;
    EXPECT_FALSE(WriteConfigFile(folder_ / "cfg" / "config.cfg", {{"a", "1"}}, error));
}

}  // namespace
