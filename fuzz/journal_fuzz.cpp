// libFuzzer target for the practice journal's reader. The journal is text that anything could
// have written or cut short: reading it must never fail, the readers (one pack's, every pack's for
// the progress report, the skipping one) must agree on where its complete records end, and a
// record the writer appends after it (its torn end closed first, as the writer does) must read
// back as the very outcome written, with its pack and time; a byte-order mark before it is taken
// off whole or not at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/JournalText.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameOutcome(const JournalOutcome& read, const JournalRecord& written) {
    return read.shot_index == written.shot_index && read.attempt == written.attempt &&
           read.run_length == written.run_length && read.goal == written.goal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string pack = provider.ConsumeRandomLengthString(64);
    JournalRecord record;
    record.time_utc = provider.ConsumeIntegralInRange<std::int64_t>(0, 253402300799);  // to 9999
    record.pack = pack;
    record.shot_index = provider.ConsumeIntegralInRange<std::int32_t>(0, INT32_MAX);
    record.attempt = provider.ConsumeIntegralInRange<std::int32_t>(1, INT32_MAX);
    record.run_length = provider.ConsumeIntegral<std::int32_t>();
    record.goal = provider.ConsumeBool();
    record.boost = provider.ConsumeFloatingPoint<float>();
    const std::string journal = provider.ConsumeRemainingBytesAsString();

    std::vector<JournalOutcome> outcomes;
    const auto take = [&outcomes](const JournalOutcome& outcome) { outcomes.push_back(outcome); };
    const std::size_t clean = ReadJournalOutcomes(journal, pack, take);
    Require(clean <= journal.size());
    Require(SkipJournalRecords(journal) == clean);

    std::string appended = journal;
    const std::string_view torn = std::string_view(journal).substr(clean);
    if (!torn.empty()) appended += CloseTornRecord(torn);
    const std::size_t closed = appended.size();
    AppendJournalRecord(appended, record);
    Require(SkipJournalRecords(appended) == appended.size());

    outcomes.clear();
    Require(ReadJournalOutcomes(appended, pack, take) == appended.size());
    Require(!outcomes.empty() && SameOutcome(outcomes.back(), record));
    // The closed end of the old text is no outcome of its own.
    std::size_t before = outcomes.size();
    outcomes.clear();
    ReadJournalOutcomes(std::string_view(appended).substr(0, closed), pack, take);
    Require(outcomes.size() + 1 == before);

    bool last_is_the_record = false;
    const auto take_entry = [&](const JournalEntry& entry) {
        last_is_the_record = entry.pack == pack && entry.time_utc == record.time_utc &&
                             SameOutcome(entry.outcome, record);
    };
    Require(ReadJournalEntries(journal, take_entry) == clean);
    Require(ReadJournalEntries(appended, take_entry) == appended.size());
    Require(last_is_the_record);

    // A new journal starts with a byte-order mark, which the file's reader takes off before the
    // text readers see it: only a whole mark at the very start is one, and the text after it
    // reads as the same journal without it.
    const std::size_t mark = ByteOrderMarkLength(journal);
    Require(mark == (journal.rfind(kJournalByteOrderMark, 0) == 0 ? 3u : 0u));
    const std::string marked = std::string(kJournalByteOrderMark) + journal;
    const std::string_view after_mark =
        std::string_view(marked).substr(ByteOrderMarkLength(marked));
    Require(after_mark == journal);
    std::size_t entries = 0;
    const auto count_entries = [&entries](const JournalEntry&) { ++entries; };
    Require(ReadJournalEntries(after_mark, count_entries) == clean);
    return 0;
}
