// Finished runs merged into the level records, the score and star sums, the
// unlock rule and the gains of a run.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "game/flow/LevelFactory.h"
#include "tests/game/support/ServicesFixture.h"

using runtime::Dynamic;
using runtime::Ref;
using scripts::LevelFactory;
using scripts::LevelParams;

namespace {

class Results : public gametest::ServicesFixture {
protected:
    Dynamic attribute(const std::string& name) { return quarvel::Engine::engine->getGameAttribute(name); }
    // CurrentScore holds the result of the last calcScore() call, so the sum has to be refreshed
    // before the attribute is read.
    double score() {
        LevelFactory::getFactory()->calcScore("");
        return attribute("CurrentScore").toFloat();
    }
};

}  // namespace

// The rows build on each other, since each run merges into the record left by the one before.
// Stars keep their highest value, the time its lowest, and the hands flag stays true once earned.
// Moving a row changes what the later ones should expect.
TEST_F(Results, ARunIsMergedIntoTheRecord) {
    struct Run {
        const char* what;
        double time;
        double stars;
        bool hands;
        // Whether the run improves the record. The same flag is expected of the save, so a run
        // that improves nothing writes nothing.
        bool changes;
        std::int32_t recordStars;
        double recordTm;
        bool recordHands;
        const char* achive;  // null: not set by this run
    };
    // One level, run after run, in this order.
    const Run runs[] = {
        {"first finish", 50, 3, true, true, 3, 50, true, "easy"},
        {"the same again", 50, 3, true, false, 3, 50, true, nullptr},
        {"a better time", 40, 3, false, true, 3, 40, true, nullptr},
        {"fewer stars", 30, 1, false, true, 3, 30, true, nullptr},
        {"a time of NaN", std::nan(""), 3, false, false, 3, 30, true, nullptr},
        {"a negative time", -5, 3, false, false, 3, 30, true, nullptr},
        {"a time above 120", 500, 3, false, false, 3, 30, true, nullptr},
    };
    Ref<LevelFactory> f = LevelFactory::getFactory();
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        // The trace and the attribute are both reset for each run; otherwise the messages and the
        // "easy" of the first finish would still be found in later rows.
        trace->clear();
        quarvel::Engine::engine->gameAttributes->set("achive", Dynamic("0"));
        // The call returns true even for the rows with a rejected time or no improvement, so its
        // result doesn't tell whether the record changed.
        EXPECT_TRUE(f->levelComplete("easy", r.time, r.stars, r.hands));
        Ref<LevelParams> p = f->getParams("easy");
        EXPECT_TRUE(p->completed);
        EXPECT_EQ(p->stars, r.recordStars);
        EXPECT_EQ(p->tm, r.recordTm);
        EXPECT_EQ(p->withoutHands, r.recordHands);
        EXPECT_EQ(traced("is changed"), r.changes);
        EXPECT_EQ(traced("Saved Game: levelsData"), r.changes);
        EXPECT_EQ(attribute("achive"), Dynamic(r.achive ? r.achive : "0"));
    }
    // The record is now read back from storage. It combines several runs: three stars and the
    // hands flag from the first, the time of 30 from the fourth.
    restart();
    Ref<LevelParams> stored = LevelFactory::getFactory()->getParams("easy");
    EXPECT_FALSE(traced("control summ failed"));
    EXPECT_TRUE(stored->completed);
    EXPECT_EQ(stored->stars, 3);
    EXPECT_EQ(stored->tm, 30);
    EXPECT_TRUE(stored->withoutHands);
}

// The fraction is cut before the limits apply, so 2.9 counts as 2 and doesn't earn the "achive"
// entry, while 4 is held at 3 and does.
TEST_F(Results, StarsAreWholeAndAtMostThree) {
    struct Case {
        double stars;
        std::int32_t recorded;
        bool achive;
    };
    const Case cases[] = {{2.9, 2, false}, {4, 3, true}, {-1, 0, false}, {3, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        restart();
        // Every case needs an empty store. Records only improve, so the three stars saved by the
        // second case would otherwise still be there when the third expects 0. The folder is
        // emptied before getFactory() is called again, so nothing old can be loaded.
        std::filesystem::remove_all(folder.path());
        quarvel::Engine::engine->gameAttributes->set("achive", Dynamic("0"));
        LevelFactory::getFactory()->levelComplete("tetris", 119.5, c.stars, false);
        EXPECT_EQ(LevelFactory::getFactory()->getParams("tetris")->stars, c.recorded);
        EXPECT_EQ(attribute("achive") == Dynamic("tetris"), c.achive);
    }
}

TEST_F(Results, TheScoreSumsCompletionStarsAndTime) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    f->calcScore("");
    EXPECT_EQ(attribute("CurrentScore"), Dynamic(0.0));
    // Unplayed levels count with their default time: 50 levels at 120 seconds make 6000.
    EXPECT_EQ(attribute("TimeScore"), Dynamic(6000.0));
    EXPECT_TRUE(traced("Score = 0"));
    EXPECT_TRUE(traced("TimeScore = 6000"));
    // No level belongs to this scene, so even the time sum is 0.
    f->calcScore("TitleScene");
    EXPECT_EQ(attribute("CurrentScore"), Dynamic(0.0));
    EXPECT_EQ(attribute("TimeScore"), Dynamic(0.0));

    f->levelComplete("easy", 50, 3, true);
    // 100 for completion, 600 for three stars and 10 for each second below 120, here 70 seconds or
    // 700. One star is worth 100 and two are worth 300. The hands flag adds nothing.
    EXPECT_EQ(score(), 1400);
    f->levelComplete("pan", 119.5, 1, false);
    EXPECT_EQ(score(), 1400 + 100 + 100 + 5);
    f->levelComplete("tetris", 120, 2, false);
    EXPECT_EQ(score(), 1605 + 100 + 300);
    f->levelComplete("islands", 0, 3, false);
    EXPECT_EQ(score(), 2005 + 1900);
    // The seconds saved by "easy", "pan" and "islands" come off the total; "tetris" took the full
    // 120 and saves none.
    EXPECT_EQ(attribute("TimeScore"), Dynamic(6000.0 - 70 - 0.5 - 120));
    EXPECT_EQ(f->getStars("MainIos"), f->getStars(""));
    EXPECT_EQ(f->getStars(""), 9);
}

// Two conditions must both hold: every listed level is completed, and the stars of the scene reach
// the required number. An empty list leaves only the star condition.
TEST_F(Results, TheUnlockRule) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    EXPECT_TRUE(f->isUnlock("", "", Dynamic(0)));
    EXPECT_FALSE(f->isUnlock("", "", Dynamic(1)));
    // Text that isn't a number keeps the level locked; it isn't read as zero.
    EXPECT_FALSE(f->isUnlock("", "", Dynamic("three")));
    EXPECT_FALSE(f->isUnlock("", "0,1", Dynamic(0)));
    f->levelComplete("first tutorial", 50, 2, false);
    EXPECT_FALSE(f->isUnlock("", "0,1", Dynamic(0)));
    EXPECT_TRUE(f->isUnlock("", "0", Dynamic(2)));
    f->levelComplete("second tutorial", 50, 0, false);
    // A level finished with 0 stars still counts as completed, and the total remains 2, which is
    // why asking for 3 fails next.
    EXPECT_TRUE(f->isUnlock("", "0,1", Dynamic(2)));
    EXPECT_FALSE(f->isUnlock("", "0,1", Dynamic(3)));
    // An empty token is id 0; ids outside the table are ignored.
    f->levelComplete("easy", 50, 0, false);
    EXPECT_TRUE(f->isUnlock("", "1,,2", Dynamic(0)));
    EXPECT_TRUE(f->isUnlock("", "99", Dynamic(0)));
    // The blank before the 3 doesn't make the token invalid. It still names level 3, which hasn't
    // been completed.
    EXPECT_FALSE(f->isUnlock("", "1, 3", Dynamic(0)));
    EXPECT_TRUE(f->isUnlock("", "0x2", Dynamic(0)));
    // The stars earned so far belong to levels of another scene and don't count here.
    EXPECT_FALSE(f->isUnlock("TitleScene", "", Dynamic(1)));
}

// startLevel() notes the current sums and endLevel() subtracts them from the new ones, so
// levelComplete() must run between the two for a gain to appear.
TEST_F(Results, TheGainsOfARun) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    f->startLevel("easy");
    EXPECT_EQ(f->currentLevelName, "easy");
    EXPECT_EQ(f->currentLevelNumber, 2);
    EXPECT_TRUE(traced("score =0"));
    EXPECT_TRUE(traced("time =6000"));
    EXPECT_TRUE(traced("stars =0"));
    f->endLevel("easy");
    EXPECT_EQ(f->deltaPoints, 0);
    EXPECT_EQ(f->deltaTime, 0);
    EXPECT_EQ(f->deltaStars, 0);

    f->startLevel("easy");
    f->levelComplete("easy", 50, 2, false);
    f->endLevel("easy");
    EXPECT_EQ(f->deltaPoints, 100 + 300 + 700);
    // A gain in time is positive when the total falls: 6000 becomes 5930.
    EXPECT_EQ(f->deltaTime, 70);
    EXPECT_EQ(f->deltaStars, 2);
    EXPECT_TRUE(traced("delta score =1100"));
    EXPECT_TRUE(traced("delta time =70"));
    EXPECT_TRUE(traced("delta stars =2"));
    EXPECT_TRUE(traced("prev stars = 0  new stars = 2"));

    f->startLevel("easy");
    // A slower finish leaves the record at 50 seconds, so there is no gain, yet the run still
    // counts as completed.
    f->levelComplete("easy", 60, 2, false);
    f->endLevel("easy");
    EXPECT_EQ(f->deltaTime, 0);
    EXPECT_TRUE(f->lastWasCompleted);
}
