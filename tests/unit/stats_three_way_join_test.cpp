// The three-way join of a game's lifetime store with a stats file someone else wrote, and the
// game taking what the join made of its records.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>

#include "persistence/StatsText.h"
#include "stats/ThreeWayJoin.h"
#include "tests/support/StatsRecords.h"

namespace {

using Record = std::optional<ShotStats>;  // nothing: the side has no such record

// An empty record gives a store without the key "P" at all, not a pack with no shots in it. The
// check on joined.count("P") leans on that difference.
LifetimeStore StoreOf(const Record& record) {
    LifetimeStore store;
    if (record) store["P"][0] = *record;
    return store;
}

// The record comes in by value, so the caller's copy keeps its own least boost and a table row can
// derive several variants from one record.
ShotStats WithMin(ShotStats record, float least_boost) {
    record.lifetime_best_min_boost = least_boost;
    return record;
}

// Rows are filled by position, so the order of the fields matters. Since earlier comes last and
// has a default, a row with no older bests simply stops after joined.
struct JoinCase {
    const char* what;
    Record base;                    // the file as this game last read or wrote it
    Record ours;                    // this game's store
    Record theirs;                  // the file as the save finds it
    bool reset;                     // this game reset the pack since the base
    Record joined;                  // what the save writes
    Record earlier = std::nullopt;  // bests this game held before the base, and moved past
};

// NaN compares unequal even to itself, so a plain == would call two untouched records changed. The
// nan rows in the table below cover that.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ThreeWayJoin, AppliesOnlyWhatThisGameChangedSinceItsBase) {
    // These three are picked so that "newer" and "better" disagree: newer_there is 4 of 4, a
    // shorter run than the 10 of old_best. It stands when only the other side changed, but loses
    // to old_best when both did, which a join that merely kept the better of two records would get
    // wrong.
    const ShotStats old_best = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    const ShotStats newer_there = Bests(4, 4, 12.0f, 12.0f, 2.0f);
    const ShotStats better_here = Bests(5, 10, 40.0f, 30.0f, 2.0f);
    // The best run and the least boost are joined separately. In the row with a least boost here
    // below theirs, ours is 2 of 4 with 2.0 and theirs is 4 of 4 with 3.0; the result is their run
    // with our 2.0. A least boost that went up here since the base counts as forgotten on purpose,
    // so the lower value in an unchanged file does not bring it back.
    const JoinCase cases[] = {
        {"unchanged", old_best, old_best, old_best, false, old_best},
        {"changed here only", old_best, better_here, old_best, false, better_here},
        {"changed there only: a pack this game only loaded", old_best, old_best, newer_there, false,
         newer_there},
        {"changed there only; here a least boost below 1.0 forgotten at set-up",
         WithMin(old_best, 0.5f), WithMin(old_best, kNewRecordMinBoost), WithMin(newer_there, 0.5f),
         false, WithMin(newer_there, 0.5f)},
        {"changed on both sides: ours counts as played after theirs (the longer run)",
         Bests(2, 5, 10.0f, 10.0f, 2.0f), old_best, newer_there, false, old_best},
        {"changed on both sides: theirs has more successes in a run as long",
         Bests(2, 10, 10.0f, 10.0f, 2.0f), old_best, Bests(6, 10, 50.0f, 40.0f, 2.0f), false,
         Bests(6, 10, 50.0f, 40.0f, 2.0f)},
        {"changed on both sides: the same run with less boost here",
         Bests(2, 10, 10.0f, 10.0f, 2.0f), Bests(6, 10, 30.0f, 20.0f, 2.0f),
         Bests(6, 10, 50.0f, 40.0f, 2.0f), false, Bests(6, 10, 30.0f, 20.0f, 2.0f)},
        {"least boost lowered on both sides: the lower stands", old_best, WithMin(old_best, 1.5f),
         WithMin(old_best, 1.0f), false, WithMin(old_best, 1.0f)},
        {"least boost lowered here only", old_best, WithMin(old_best, 1.5f), old_best, false,
         WithMin(old_best, 1.5f)},
        {"removed there (another game's reset), unchanged here", old_best, old_best, std::nullopt,
         false, std::nullopt},
        {"removed there, played here since: this game's record", old_best, better_here,
         std::nullopt, false, better_here},
        {"changed on both sides: a least boost here below theirs", Bests(2, 5, 10.0f, 10.0f, 2.0f),
         Bests(2, 4, 10.0f, 10.0f, 2.0f), WithMin(newer_there, 3.0f), false,
         WithMin(newer_there, 2.0f)},
        {"reset here: the file's record goes", old_best, std::nullopt, newer_there, true,
         std::nullopt},
        {"reset here, played since: only this game's record", old_best,
         Bests(1, 3, 3.0f, 1.0f, 1.0f), newer_there, true, Bests(1, 3, 3.0f, 1.0f, 1.0f)},
        {"only theirs has it", std::nullopt, std::nullopt, newer_there, false, newer_there},
        {"only ours has it", std::nullopt, better_here, std::nullopt, false, better_here},
        {"new on both sides: the rules decide", std::nullopt, old_best, newer_there, false,
         old_best},
        {"unchanged there; here a least boost below 1.0 forgotten at set-up: it stays forgotten",
         WithMin(old_best, 0.5f), WithMin(old_best, kNewRecordMinBoost), WithMin(old_best, 0.5f),
         false, WithMin(old_best, kNewRecordMinBoost)},
        {"no goal yet (nan) on both sides, one reached here", WithMin(old_best, kNaN),
         WithMin(old_best, 3.0f), WithMin(old_best, kNaN), false, WithMin(old_best, 3.0f)},
        {"no goal yet (nan) there, changed there, one reached here", WithMin(old_best, kNaN),
         WithMin(old_best, 3.0f), WithMin(newer_there, kNaN), false, WithMin(newer_there, 3.0f)},
        {"no goal yet (nan) here, one reached there", WithMin(old_best, kNaN),
         WithMin(old_best, kNaN), WithMin(old_best, 3.0f), false, WithMin(old_best, 3.0f)},
        {"dropped here (a shot beyond the count), unchanged there", old_best, std::nullopt,
         old_best, false, std::nullopt},
        {"dropped here, changed there: theirs stands", old_best, std::nullopt, newer_there, false,
         newer_there},
        {"there, bests this game held before its base (an older copy put back): ours stands",
         better_here, better_here, old_best, false, better_here, old_best},
        {"an older copy put back, played here since: ours stands", old_best, better_here,
         Bests(2, 10, 10.0f, 10.0f, 2.0f), false, better_here, Bests(2, 10, 10.0f, 10.0f, 2.0f)},
        {"only a lower least boost here, a new best run there: both", old_best,
         WithMin(old_best, 1.0f), newer_there, false, WithMin(newer_there, 1.0f)},
        {"dropped here before its base, and there in an older copy: it stays dropped", std::nullopt,
         std::nullopt, old_best, false, std::nullopt, old_best},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A reset is named by pack, not by shot. Without it, a record missing here but changed
        // there would stand, as the "dropped here" row shows; with it, the file's record goes.
        const std::set<std::string> reset =
            c.reset ? std::set<std::string>{"P"} : std::set<std::string>{};
        // "Q" and "Z" are added to every row although the base has neither, so each is new on one
        // side. Both must come through whatever happens to "P", even when "P" is reset.
        LifetimeStore ours = StoreOf(c.ours);
        ours["Q"][1] = better_here;  // a pack only this game plays
        LifetimeStore theirs = StoreOf(c.theirs);
        theirs["Z"][2] = newer_there;  // a pack only the other plays
        LifetimeStore expected = StoreOf(c.joined);
        expected["Q"][1] = better_here;
        expected["Z"][2] = newer_there;
        EarlierBests earlier;
        // The bests that matter are put second, behind an unrelated entry, so a look-up that tried
        // just the first one would miss them. Rows without earlier bests pass an empty collection.
        if (c.earlier) earlier["P"][0] = {Bests(9, 9, 9.0f, 9.0f, 9.0f), *c.earlier};
        const LifetimeStore joined = ThreeWayJoin(StoreOf(c.base), ours, theirs, reset, &earlier);
        EXPECT_EQ(SerializePersistentStats(joined), SerializePersistentStats(expected));
        // The key is checked apart from the text: where the joined record is nothing, "P" itself
        // must be gone from the store.
        EXPECT_EQ(joined.count("P"), expected.count("P")) << "no empty pack left";
    }
}

// One shot's record at three moments, plus the expected result. Held against before tells whether
// the game played on after handing over the save; before against after tells what the join did.
struct TakeCase {
    const char* what;
    Record held;    // the game's record when the reply comes
    Record before;  // the record as the save was handed it
    Record after;   // what the join made of it
    Record taken;
};

// The game takes the join's records without losing what it played after handing the save over.
TEST(ThreeWayJoin, GameTakesTheJoinedRecordsAndKeepsWhatItPlayedSince) {
    const ShotStats old_best = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    const ShotStats newer_there = Bests(4, 4, 12.0f, 12.0f, 2.0f);
    const ShotStats played_since = Bests(5, 10, 40.0f, 30.0f, 2.0f);
    // Where held still equals before, the join's result is taken, removal included. Where it
    // differs, the two bests compete: 5 of 10 beats the joined 4 of 4 by the longer run, while 3
    // of 4 loses to it. A record removed here in the meantime is not brought back.
    const TakeCase cases[] = {
        {"unchanged since the save: takes the joined bests", old_best, old_best, newer_there,
         newer_there},
        {"unchanged since, removed by the join", old_best, old_best, std::nullopt, std::nullopt},
        {"new to this game", std::nullopt, std::nullopt, newer_there, newer_there},
        {"played since: its best counts as played after the joined one", played_since, old_best,
         newer_there, played_since},
        {"played since, but no better than the joined best", Bests(3, 4, 9.0f, 9.0f, 2.0f),
         old_best, Bests(4, 4, 12.0f, 12.0f, 2.0f), Bests(4, 4, 12.0f, 12.0f, 2.0f)},
        {"removed here since the save", std::nullopt, old_best, newer_there, std::nullopt},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Record held = c.held;
        // Only the game's copy gets the attempts, so it differs from the record handed to the save
        // by its unfinished run alone. That must not count as a new best, or the first row would
        // keep old_best instead of taking the joined one.
        if (held) held->attempts = 2;  // a run in progress
        const Record taken = TakeJoinedRecord(held, {c.before, c.after});
        // This has to be an ASSERT, because the code below dereferences taken after testing that
        // one side alone.
        ASSERT_EQ(taken.has_value(), c.taken.has_value());
        if (!taken) continue;
        EXPECT_EQ(SerializePersistentStats(StoreOf(taken)),
                  SerializePersistentStats(StoreOf(c.taken)));
        // A record that is new to the game has no run to carry over and starts at 0 attempts;
        // otherwise the 2 set above must survive the change of bests.
        EXPECT_EQ(taken->attempts, held ? 2 : 0) << "the run stays";
    }
}

// What a save hands back is exactly what differs, and taking it makes the game's store the file.
TEST(ThreeWayJoin, ChangesOfTheJoinTakenMakeTheStoreTheJoinedFile) {
    // The two stores differ in three ways, a replaced, a removed and an added record, and agree on
    // one, so each kind of change passes through ChangesOfJoin and TakeJoined.
    LifetimeStore ours;
    ours["A"][0] = Bests(3, 10, 30.0f, 20.0f, 2.0f);  // the join replaces it
    ours["A"][1] = Bests(1, 10, 3.0f, 3.0f, 3.0f);    // the join removes it
    ours["B"][0] = Bests(2, 10, 3.0f, 3.0f, 3.0f);    // the join keeps it
    LifetimeStore joined;
    joined["A"][0] = Bests(4, 4, 12.0f, 12.0f, 2.0f);
    joined["B"][0] = ours["B"][0];
    joined["Z"][5] = Bests(9, 10, 9.0f, 9.0f, 9.0f);  // the join adds it
    const JoinedChanges changes = ChangesOfJoin(ours, joined);
    // An equal record yields no entry, not even an empty one for its pack. "A" has two: a removal
    // must be listed like a replacement, or the game would keep a shot that the file no longer
    // has.
    EXPECT_EQ(changes.count("B"), 0u);
    EXPECT_EQ(changes.at("A").size(), 2u);
    // The changes are applied to ours in place. The added "Z" was not looked at above; the
    // comparison that follows fails if it was left out.
    TakeJoined(ours, changes);
    EXPECT_EQ(SerializePersistentStats(ours), SerializePersistentStats(joined));
}

}  // namespace
