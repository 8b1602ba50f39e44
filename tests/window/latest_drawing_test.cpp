// Only the latest request's page is shown: the drawing driven through an executor that runs
// the work when the test says.

#include "window/latest_drawing.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace mc {
namespace {

class FakeExecutor : public BackgroundWork {
  public:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };
    std::deque<Job> jobs;

    void runInBackground(std::function<void()> work, std::function<void()> done) override {
        jobs.push_back({std::move(work), std::move(done)});
    }
    // The work of the oldest job, then its return to the window's thread.
    void finishOldest() {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        job.work();
        job.done();
    }
};

class LatestDrawingTest : public ::testing::Test {
  protected:
    // A request that draws a page named `name` and records that it drew, and whether it was
    // told it was superseded by the time it ran.
    void request(const std::string& name) {
        drawing.request(
            [this, name](const std::atomic<bool>& superseded) {
                drawn.push_back(name + (superseded ? " (superseded)" : ""));
                PreviewPage page;
                page.fileName = name;
                return page;
            },
            [this](const PreviewPage& page) { shown.push_back(page.fileName); });
    }

    FakeExecutor executor;
    LatestDrawing drawing{executor};
    std::vector<std::string> drawn;
    std::vector<std::string> shown;
};

TEST_F(LatestDrawingTest, OneRequestDrawsOnceAndIsShown) {
    request("a");
    EXPECT_TRUE(drawing.busy());
    ASSERT_EQ(executor.jobs.size(), 1u);
    EXPECT_TRUE(shown.empty()); // nothing before the work is done
    executor.finishOldest();
    EXPECT_EQ(drawn, std::vector<std::string>{"a"});
    EXPECT_EQ(shown, std::vector<std::string>{"a"});
    EXPECT_FALSE(drawing.busy());
}

TEST_F(LatestDrawingTest, RequestsWhileOneDrawsLeaveOnlyTheLastToDrawAndShow) {
    request("a");
    request("b");
    request("c");
    ASSERT_EQ(executor.jobs.size(), 1u); // one at a time: b and c wait, c replacing b
    executor.finishOldest();             // a ends, told it is superseded; its page is dropped
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(executor.jobs.size(), 1u);
    executor.finishOldest();
    EXPECT_EQ(drawn, (std::vector<std::string>{"a (superseded)", "c"}));
    EXPECT_EQ(shown, std::vector<std::string>{"c"});
    EXPECT_TRUE(executor.jobs.empty());
}

TEST_F(LatestDrawingTest, RequestsOneAfterTheOtherAreEachShown) {
    request("a");
    executor.finishOldest();
    request("b");
    executor.finishOldest();
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b"}));
}

TEST_F(LatestDrawingTest, CancelDropsTheDrawingAndTheWaiting) {
    request("a");
    request("b");
    drawing.cancel();
    executor.finishOldest();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(executor.jobs.empty());
    EXPECT_FALSE(drawing.busy());
    request("c"); // and a request afterwards draws as usual
    executor.finishOldest();
    EXPECT_EQ(shown, std::vector<std::string>{"c"});
}

TEST_F(LatestDrawingTest, CancelAloneDropsThePageBeingDrawn) {
    request("a");
    drawing.cancel();
    EXPECT_TRUE(drawing.busy()); // still drawing: its result is dropped when it ends
    executor.finishOldest();
    EXPECT_EQ(drawn, std::vector<std::string>{"a (superseded)"});
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(drawing.busy());
}

// A request after a cancel, while the cancelled page still draws, waits for it: still one
// page at a time, and only the new one is shown.
TEST_F(LatestDrawingTest, RequestAfterACancelWaitsForTheCancelledPage) {
    request("a");
    drawing.cancel();
    request("b");
    ASSERT_EQ(executor.jobs.size(), 1u);
    executor.finishOldest();
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(executor.jobs.size(), 1u);
    executor.finishOldest();
    EXPECT_EQ(drawn, (std::vector<std::string>{"a (superseded)", "b"}));
    EXPECT_EQ(shown, std::vector<std::string>{"b"});
}

// Many requests while one draws: the first is told it is superseded, the waiting ones
// collapse to the last, and each page is drawn at most once.
TEST_F(LatestDrawingTest, ManyRequestsCollapseToTheLast) {
    request("a");
    for (const char* name : {"b", "c", "d", "e", "f"})
        request(name);
    ASSERT_EQ(executor.jobs.size(), 1u);
    executor.finishOldest();
    ASSERT_EQ(executor.jobs.size(), 1u);
    request("g"); // while f draws: f is superseded too
    executor.finishOldest();
    ASSERT_EQ(executor.jobs.size(), 1u);
    executor.finishOldest();
    EXPECT_EQ(drawn, (std::vector<std::string>{"a (superseded)", "f (superseded)", "g"}));
    EXPECT_EQ(shown, std::vector<std::string>{"g"});
    EXPECT_FALSE(drawing.busy());
}

TEST(LatestDrawing, WorkEndingAfterItsOwnerIsGoneShowsNothing) {
    FakeExecutor executor;
    bool shown = false;
    {
        LatestDrawing drawing(executor);
        drawing.request([](const std::atomic<bool>&) { return PreviewPage{}; },
                        [&shown](const PreviewPage&) { shown = true; });
    }
    executor.finishOldest();
    EXPECT_FALSE(shown);
}

} // namespace
} // namespace mc
