#pragma once
// The preview's pages are drawn away from the window's thread, so the window keeps answering
// while a dense track draws; of the requests made meanwhile only the latest is drawn and
// shown.

#include "window/track_preview.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace mc {

// Runs work on another thread. A front end gives it its toolkit's thread pool and its way of
// handing a call back to the window's thread; a test runs the work when it chooses.
class BackgroundWork {
  public:
    virtual ~BackgroundWork() = default;
    // Runs `work` on another thread, then `done` on the window's thread. `work` touches
    // nothing but what it holds itself.
    virtual void runInBackground(std::function<void()> work, std::function<void()> done) = 0;
};

// One page drawn at a time, the latest request winning. A request made while a page draws
// tells that one it is superseded (its flag turns true: it may stop early) and its page is
// dropped; of the requests made meanwhile only the last is drawn, once the running one has
// ended. So each change draws once, and only the latest request's page is ever shown.
class LatestDrawing {
  public:
    using Draw = std::function<PreviewPage(const std::atomic<bool>& superseded)>;
    using Show = std::function<void(const PreviewPage&)>;

    explicit LatestDrawing(BackgroundWork& work);
    ~LatestDrawing();
    LatestDrawing(const LatestDrawing&) = delete;
    LatestDrawing& operator=(const LatestDrawing&) = delete;

    // Draws with `draw` and shows the page with `show` unless a later request came first.
    void request(Draw draw, Show show);
    // Drops the request waiting and the page being drawn.
    void cancel();
    // A page is being drawn (its result may yet be dropped).
    bool busy() const;

  private:
    struct Job {
        Draw draw;
        Show show;
    };
    struct State {
        std::shared_ptr<std::atomic<bool>> running; // the running job's flag; empty when idle
        std::optional<Job> waiting;
    };
    static void start(BackgroundWork& work, const std::shared_ptr<State>& state, Job job);

    BackgroundWork& m_work;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace mc
