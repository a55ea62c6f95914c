// The rhythm of a running transfer: progress messages only when the shown
// value changes and at most twenty a second. Time is handed in, so the
// cases need no waiting.
#include <gtest/gtest.h>

#include <vector>

#include "tool/net/download/TransferRhythm.h"

namespace {

TEST(ProgressPacer, PostsChangesOfTheShownValueAtMostTwentyTimesASecond) {
    struct Step {
        float progress;
        ULONGLONG atMs;
        bool posted;
    } steps[] = {
        {0.0f, 1000, true},      // the first value of a record
        {0.0f, 2000, false},     // unchanged
        {0.004f, 3000, false},   // shows as 0.00 % still
        {0.01f, 3010, true},     // shows as 0.01 %
        {5.0f, 3020, false},     // too soon after the last post
        {5.0f, 3059, false},
        {5.0f, 3060, true},      // 50 ms later
        {5.004f, 4000, false},   // 5.00 % again
        {89.99f, 4049, true},
        {90.0f, 4050, false},
        {90.0f, 4099, true},
    };
    ProgressPacer pacer;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.progress << " at " << step.atMs);
        EXPECT_EQ(step.posted, pacer.Take(step.progress, step.atMs));
    }
}

TEST(ProgressPacer, PostsMadeAnywayCountAndANewRecordStartsAfresh) {
    ProgressPacer pacer;
    pacer.Posted(90.0f, 1000);
    EXPECT_FALSE(pacer.Take(90.0f, 5000));
    EXPECT_FALSE(pacer.Take(95.0f, 1010));
    pacer.Reset();
    EXPECT_TRUE(pacer.Take(0.0f, 1011));
}

TEST(ProgressPacer, FirstChangeOfABodyIsPostedAtOnce) {
    ProgressPacer pacer;
    pacer.Posted(0.5f, 1000);
    pacer.StartBody();
    EXPECT_FALSE(pacer.Take(0.5f, 1001));  // no change yet
    EXPECT_TRUE(pacer.Take(14.6f, 1002));
    EXPECT_FALSE(pacer.Take(20.0f, 1003));  // the interval holds again
    EXPECT_TRUE(pacer.Take(20.0f, 1052));
}

}  // namespace
