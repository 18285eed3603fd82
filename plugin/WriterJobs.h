#pragma once
// The writer's boundary in types. A job for the background writer is a function that captures
// nothing: it runs on the writer with the writer's own side and the values it was handed, so it
// reaches nothing of the game thread. What it returns goes back to the game thread, where the
// job's reply takes it and may touch the plugin. The compiler holds the rule: a job lambda that
// captures (the plugin object or anything else) is refused below.
//
// File names tell the side: `...GameSide` (here in plugin/) runs on the game thread and hands
// work over, `...OnDisk` (persistence/) runs on the writer and does the disk work, `...Text` is
// plain text work that either side may call.
#include <memory>
#include <type_traits>
#include <utility>

#include "persistence/BackgroundWriter.h"
#include "persistence/JournalOnDisk.h"
#include "persistence/StatsFileOnDisk.h"
#include "persistence/StoreHandover.h"
#include "persistence/StreamFilesOnDisk.h"

// What only the writer's jobs touch (or the game thread, while the writer is not running).
struct WriterSide {
    // The stats file's disk work, and what its saves remember (made by the first load or save).
    std::unique_ptr<StatsFileOnDisk> stats_file_on_disk;
    WriterStore store;                // the writer's copy of the lifetime store
    JournalEnd journal_end;           // where the journal ends on a whole record
    StreamFilesOnDisk stream_folder;  // what the stream files' jobs last wrote
};

// `job(side, values)` as the writer runs it, and `reply(result)` as the game thread then runs it.
template <typename Values, typename Job, typename Reply>
BackgroundWriter::Job BindWriterJob(WriterSide& side, Values values, Job job, Reply reply) {
    using Result = std::invoke_result_t<Job&, WriterSide&, Values&>;
    static_assert(std::is_convertible_v<Job, Result (*)(WriterSide&, Values&)>,
                  "A writer job captures nothing: what it needs comes as its values, the writer's "
                  "side as its argument");
    static_assert(!std::is_pointer_v<Values> && !std::is_reference_v<Values>,
                  "A writer job's values are values, not a way back to the game thread's fields");
    Result (*const work)(WriterSide&, Values&) = job;
    return [&side, values = std::move(values), work,
            reply = std::move(reply)]() mutable -> BackgroundWriter::Reply {
        auto result = std::make_shared<Result>(work(side, values));
        return [reply, result] { reply(std::move(*result)); };
    };
}
