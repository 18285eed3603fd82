#include "persistence/FileOperations.h"

#include <string>
#include <utility>

namespace {

class FileKindCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "halvaren.file_kind"; }
    std::string message(int) const override { return "Not a regular file"; }
};

}  // namespace

std::error_code NotARegularFile() {
    static const FileKindCategory category;
    return {1, category};
}

FileOperations& CurrentFileOperations() {
    static FileOperations current = SystemFileOperations();
    return current;
}

ScopedFileOperations::ScopedFileOperations(FileOperations operations)
    : previous_(std::exchange(CurrentFileOperations(), std::move(operations))) {}

ScopedFileOperations::~ScopedFileOperations() {
    CurrentFileOperations() = std::move(previous_);
}
