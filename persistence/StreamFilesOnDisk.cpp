#include "persistence/StreamFilesOnDisk.h"

#include <system_error>

#include "persistence/FileAccess.h"

namespace {

// The folder as the player finds it under the host folder, in the system's own separators.
std::string ShownName(const std::string& file) {
    std::filesystem::path shown = std::filesystem::path("data") / "HalvarenStream";
    if (!file.empty()) shown /= file;
    return shown.make_preferred().string();
}

// Something other than a folder in the folder's place is named as such, where creating it would
// only say "File exists".
std::error_code MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(status)) return {};
    if (std::filesystem::exists(status)) return std::make_error_code(std::errc::not_a_directory);
    std::filesystem::create_directories(folder, error);
    return error;
}

}  // namespace

std::vector<StreamWriteFailure> StreamFilesOnDisk::Write(const std::filesystem::path& folder,
                                                         const StreamTexts& texts,
                                                         std::uint64_t round) {
    std::vector<StreamWriteFailure> failures;
    if (round != round_) written_.clear();
    round_ = round;
    if (std::error_code error = MakeFolder(folder)) {
        written_.clear();
        failures.push_back({ShownName(""), error.message()});
        return failures;
    }
    for (const StreamFile& file : texts) {
        const auto written = written_.find(file.name);
        if (written != written_.end() && written->second == file.text) continue;
        const FileWriteResult result =
            ReplaceFileContents(folder / file.name, file.text, Durability::kUnflushed);
        if (result.ok()) {
            written_[file.name] = file.text;
        } else {
            written_.erase(file.name);
            failures.push_back({ShownName(file.name), result.message});
        }
    }
    return failures;
}
