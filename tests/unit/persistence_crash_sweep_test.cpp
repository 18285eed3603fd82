// Every call of the stats file's writes failed in turn, and the power cut after every call in
// turn (tests/support/FaultyFiles.h): after each, a fresh load holds, record by record, either
// what the folder held before the call or what it holds after the call made without faults, and
// nothing else; after a call that said it saved (or handed its bests off), or a cut after its
// last call, it holds what the call made. Swept: a save, a save that joins another writer's file,
// a lifetime reset, a hand-off at close, and the join of several hand-offs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/HandOffFile.h"
#include "persistence/StatsFileLock.h"
#include "persistence/StatsText.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;

// Sweep runs both functions once for every fault it tries, so prepare must build the same state
// each time from an emptied folder, and act must make the same file calls each time.
struct Scenario {
    const char* what;
    std::function<void()> prepare;  // the folder, and the game loaded and played
    std::function<void()> act;      // the call swept
};

// A missing pack and a missing shot both give nullopt, so a record that is absent can be compared
// like one that is there.
std::optional<ShotStats> RecordOf(const LifetimeStore& store, const std::string& pack,
                                  std::int32_t shot) {
    const auto table = store.find(pack);
    if (table == store.end()) return std::nullopt;
    const auto record = table->second.find(shot);
    if (record == table->second.end()) return std::nullopt;
    return record->second;
}

// Two absent records are the same and an absent one differs from any present one; the order of the
// tests keeps an empty optional from being dereferenced.
bool Same(const std::optional<ShotStats>& a, const std::optional<ShotStats>& b) {
    return a.has_value() == b.has_value() && (!a || SameBests(*a, *b));
}

class CrashSweepTest : public StatsFileTest {
protected:
    // Reads through a new game, so the result comes from the folder and not from what game_ still
    // has in memory. A load also joins the hand-offs lying beside the file, so bests handed off
    // count as held.
    LifetimeStore FreshLoad() {
        std::unique_ptr<GameSideOfFile> fresh = NewGame();
        fresh->Load();
        return fresh->store;
    }
    void Clear() {
        for (const auto& entry : fs::directory_iterator(home_ / "data"))
            fs::remove_all(entry.path());
    }

    // Every record `loaded` holds, or lacks, as `before` or `after` has it.
    static std::string Stray(const LifetimeStore& loaded, const LifetimeStore& before,
                             const LifetimeStore& after) {
        // Keys come from all three stores: a record only `loaded` has would be missed without the
        // first, and one it lost without the other two.
        std::set<std::pair<std::string, std::int32_t>> keys;
        for (const LifetimeStore* store : {&loaded, &before, &after})
            for (const auto& [pack, shots] : *store)
                for (const auto& [shot, record] : shots) keys.emplace(pack, shot);
        std::string stray;
        for (const auto& [pack, shot] : keys) {
            const auto held = RecordOf(loaded, pack, shot);
            // Each record is judged alone, so a mix of old and new records passes. With P|1 absent
            // before and kNew after, a load may lack it or hold kNew; any other figures add "
            // P|1".
            if (!Same(held, RecordOf(before, pack, shot)) &&
                !Same(held, RecordOf(after, pack, shot)))
                stray += " " + pack + "|" + std::to_string(shot);
        }
        return stray;
    }

    void Sweep(const Scenario& s) {
        SCOPED_TRACE(s.what);
        Clear();
        s.prepare();
        const LifetimeStore before = FreshLoad();
        s.act();
        const LifetimeStore after = FreshLoad();
        // Were the two equal, the checks below could not tell a call that did its work from one
        // that did nothing.
        ASSERT_NE(Text(before), Text(after)) << "the call changes something";

        int failures = 0;
        for (int n = 1;; ++n) {
            Clear();
            s.prepare();
            // Made after prepare, so that only the calls of act are counted and failed.
            const std::shared_ptr<FaultyFiles> files = FaultyFiles::FailingCall(home_ / "data", n);
            {
                // The scope ends before the folder is loaded, so the fault cannot touch the load
                // that judges it.
                ScopedFileOperations faulty(FaultyFiles::Operations(files));
                s.act();
            }
            // Ends the sweep once act makes fewer than n calls: with 12 calls, n = 13 is the first
            // that finds nothing to fail.
            if (!files->failed() && files->calls() < n) break;
            const Lines lines = TakeLines();
            const LifetimeStore loaded = FreshLoad();
            EXPECT_EQ(Stray(loaded, before, after), "") << "call " << n << " failed";
            // KeptForNextSave with an empty name gives the start of the line, which matches
            // whichever hand-off was named.
            const bool said_so = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                return l == kSaved || l.starts_with(KeptForNextSave(""));
            });
            if (said_so) {
                // Stricter than Stray: once success is logged, a mix of old and new records is not
                // enough.
                EXPECT_EQ(Text(loaded), Text(after)) << "call " << n << " failed";
            }
            failures += files->failed() ? 1 : 0;
        }
        EXPECT_GT(failures, 3);

        int cuts = 0;
        // Starts at 0, a cut before any call has taken effect.
        for (int n = 0;; ++n) {
            bool last = false;
            for (const auto data : {FaultyFiles::Unflushed::kDropped, FaultyFiles::Unflushed::kKept,
                                    FaultyFiles::Unflushed::kHalfKept}) {
                // Three fates of unflushed data times two of names make six runs for each n; each
                // rebuilds the folder, since PutInPlace and the load may change it.
                for (const bool names_kept : {false, true}) {
                    Clear();
                    s.prepare();
                    const std::shared_ptr<FaultyFiles> files =
                        FaultyFiles::CuttingPowerAfter(home_ / "data", n);
                    {
                        ScopedFileOperations faulty(FaultyFiles::Operations(files));
                        s.act();
                    }
                    TakeLines();
                    // With no cut, act ran to its end, but PutInPlace still applies the loss of
                    // unflushed data: a finished call must survive that too. All six runs are made
                    // before the loop ends.
                    last = !files->cut();
                    files->PutInPlace(data, names_kept);
                    const LifetimeStore loaded = FreshLoad();
                    const std::string what = "power cut after call " + std::to_string(n) +
                                             ", unflushed data " +
                                             std::to_string(static_cast<int>(data)) +
                                             (names_kept ? ", names kept" : ", names dropped");
                    EXPECT_EQ(Stray(loaded, before, after), "") << what;
                    if (last) {
                        EXPECT_EQ(Text(loaded), Text(after)) << what << ": the call ended";
                    }
                    ++cuts;
                }
            }
            if (last) break;
        }
        // At six runs for each n, this needs at least four values of n (24 runs).
        EXPECT_GT(cuts, 20);
    }

    static std::string Text(const LifetimeStore& store) { return SerializePersistentStats(store); }

    const ShotStats kOld = Bests(3, 10, 30.0f, 20.0f, 1.666667f);
    const ShotStats kNew = Bests(5, 10, 40.0f, 30.0f, 12.5f);
    const ShotStats kThere = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    // P|0 and Q|0 both carry the figures of kOld.
    const std::string kFile =
        "P|0|3|10|30.000000|20.000000|1.666667;Q|0|3|10|30.000000|20.000000|1.666667";
};

TEST_F(CrashSweepTest, Save) {
    Sweep({"a save",
           [&] {
               WriteBytes(stats_file_, kFile);
               game_ = NewGame();
               game_->Load();
               game_->store["P"][0] = kNew;
               game_->store["P"][1] = kNew;
               // Drops the lines logged so far, so that Sweep sees only what act says.
               TakeLines();
           },
           [&] { game_->Save(); }});
}

TEST_F(CrashSweepTest, SaveThatJoins) {
    Sweep({"a save that joins another writer's file",
           [&] {
               WriteBytes(stats_file_, kFile);
               game_ = NewGame();
               game_->Load();
               // The other game loads and saves after game_ has loaded, so the file has changed by
               // the time game_ saves and has to be joined. Q|1 is therefore already in `before`.
               std::unique_ptr<GameSideOfFile> other = NewGame();
               other->Load();
               other->store["Q"][1] = kThere;
               other->Save();
               game_->store["P"][0] = kNew;
               TakeLines();
           },
           [&] { game_->Save(); }});
}

TEST_F(CrashSweepTest, LifetimeReset) {
    Sweep({"a lifetime reset",
           [&] {
               WriteBytes(stats_file_, kFile);
               game_ = NewGame();
               game_->Load();
               TakeLines();
           },
           [&] { game_->SaveAfterLifetimeReset("P"); }});
}

TEST_F(CrashSweepTest, HandOffAtClose) {
    // Declared outside both functions because the lock taken at the end of prepare must last into
    // act, where it makes SaveAtClose hand its bests off.
    std::optional<StatsFileLock> held;
    Sweep({"a hand-off at close",
           [&] {
               held.reset();
               WriteBytes(stats_file_, kFile);
               game_ = NewGame();
               game_->Load();
               game_->store["P"][0] = kNew;
               game_->store["R"][2] = kNew;
               TakeLines();
               held.emplace(stats_file_, LockWait{.tries = 1});
           },
           [&] {
               game_->SaveAtClose();
               // Released only after the save, so the lock is held throughout it and is free again
               // for the next round.
               held.reset();
           }});
}

TEST_F(CrashSweepTest, JoinOfSeveralHandOffs) {
    Sweep({"the join of several hand-offs",
           [&] {
               WriteBytes(stats_file_, kFile);
               game_ = NewGame();
               // Loaded before the hand-offs are written, which leaves joining them to the save
               // being swept.
               game_->Load();
               HandOff first;
               first.bests["P"][0] = kNew;
               HandOff second;
               second.reset = {"Q"};
               second.bests["Q"][4] = kThere;
               HandOff third;
               third.bests["R"][1] = kThere;
               // The numbers 10, 11 and 12 run in a different order from the file names.
               WriteBytes(Beside(".unsaved.2"), HandOffFileText(first, 10));
               WriteBytes(Beside(".unsaved"), HandOffFileText(second, 11));
               WriteBytes(Beside(".unsaved.3"), HandOffFileText(third, 12));
               // A fresh load already joins the hand-offs, so S|0, known only to game_, is what
               // makes `after` differ from `before`.
               game_->store["S"][0] = kNew;
               TakeLines();
           },
           [&] { game_->Save(); }});
}

}  // namespace
