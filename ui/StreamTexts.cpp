/*
 * Fills a fixed array of named texts in three states: all blank, only overlay.txt filled, or the
 * figures, the streak and overlay.txt together. Both other builders start from EmptyStreamTexts,
 * so a name keeps its slot in every state.
 */
#include "ui/StreamTexts.h"

namespace {

struct FigureFile {
    const char* name;
    OverlayLine line;
};

// In the overlay's order; the boost block's heading is no figure and has no file.
constexpr FigureFile kFigureFiles[] = {
    {"shot.txt", OverlayLine::kShot},
    {"attempts.txt", OverlayLine::kAttempts},
    {"successes.txt", OverlayLine::kSuccesses},
    {"consistency.txt", OverlayLine::kConsistency},
    {"boost_avg_all.txt", OverlayLine::kBoostAverageAll},
    {"boost_avg_success.txt", OverlayLine::kBoostAverageSuccess},
    {"boost_min.txt", OverlayLine::kBoostLeast},
    {"boost_current.txt", OverlayLine::kBoostCurrent},
};
constexpr std::size_t kStreakFile = std::size(kFigureFiles);  // after the figures, as drawn
// Eight figures take slots 0 to 7, the streak 8 and overlay.txt 9, so 8 + 2 = 10; a new row
// without a larger count stops the build.
static_assert(kStreakFile + 2 == kStreamFileCount, "one file a figure, the streak's, overlay.txt");

constexpr const char* kOverlayFile = "overlay.txt";

}  // namespace

StreamTexts EmptyStreamTexts() {
    StreamTexts texts;
    for (std::size_t i = 0; i < std::size(kFigureFiles); ++i) texts[i].name = kFigureFiles[i].name;
    texts[kStreakFile].name = "streak.txt";
    texts.back().name = kOverlayFile;
    return texts;
}

StreamTexts LoadingStreamTexts() {
    StreamTexts texts = EmptyStreamTexts();
    texts.back().text = kLoadingLine;
    return texts;
}

StreamTexts StreamTextsOf(const OverlayShot& shot, const StreakFigures& streak) {
    StreamTexts texts = EmptyStreamTexts();
    std::string& overlay = texts.back().text;
    OverlayLineText line;
    for (std::size_t i = 0; i < std::size(kFigureFiles); ++i) {
        // Stored in its own string before the next call reuses the line buffer.
        texts[i].text = FormatOverlayLine(kFigureFiles[i].line, shot, line);
        overlay += texts[i].text;
        // Added even after an empty text, so later figures keep their row.
        overlay += '\n';
    }
    texts[kStreakFile].text = FormatStreakLine(streak, line);
    // Comes last without a break, so overlay.txt has eight breaks.
    overlay += texts[kStreakFile].text;
    return texts;
}
