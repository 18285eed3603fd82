#pragma once
// The practice journal on disk, Halvaren.history.csv beside the stats file: appended to after
// every recorded outcome, never rewritten, and read back for the trends of one pack. Its text is
// JournalText.h's. Nothing here touches the stats file; the file calls go through
// CurrentFileOperations(), as the stats file's do.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "persistence/JournalText.h"

// What went wrong with the journal, if anything.
struct JournalResult {
    std::string failure;  // the reason, as a person reads it; empty when all went well
    bool ok() const { return failure.empty(); }
};

// Where the journal was last seen to end on a whole record, kept by its one writer from one
// call to the next: an append to a journal of that size needs no look at what it holds.
struct JournalEnd {
    std::int64_t clean_size = -1;  // -1: not known
};

// Appends `records` (whole records with their line breaks) in one write in append mode. A new
// journal is put in place whole, byte-order mark, header and records, never over one another
// program started meanwhile (that one is appended to): the header is written once. An empty
// journal gets the mark and the header in the same write; a journal that has records is
// appended to as it is, with or without a mark. When the journal's end is not known (a
// first append, a file changed by someone else) it is read through once: after a torn last
// record, the write starts on a new line, closing a quoted field the tear left open. Something
// other than a regular file in the journal's place is refused without waiting on it.
JournalResult AppendToJournal(const std::filesystem::path& journal, std::string_view records,
                              JournalEnd& end);

// Hands `take` every outcome of `pack` in the journal, in order, and notes where the journal
// ends; a byte-order mark at its start and a torn last record are passed over. The file is read in
// pieces of bounded size, whatever its length. No journal is no failure: nothing is taken.
// Something other than a regular file is refused without reading.
JournalResult ReadJournal(const std::filesystem::path& journal, std::string_view pack,
                          const std::function<void(const JournalOutcome&)>& take, JournalEnd& end);

// Hands `take` every outcome of every pack in the journal, in order, as ReadJournal does one
// pack's: for the progress report. No journal is no failure.
JournalResult ReadWholeJournal(const std::filesystem::path& journal,
                               const std::function<void(const JournalEntry&)>& take);
