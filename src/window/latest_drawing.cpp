/*
 * Each job's flag and page are shared between its drawing and its completion callback, which frees
 * the slot, shows the page unless the flag is set, then starts the waiting job. State has no lock,
 * so request, cancel and that callback belong on one thread; only the atomic flag is touched by
 * both.
 */
#include "window/latest_drawing.h"

#include <exception>
#include <utility>

namespace mc {

LatestDrawing::LatestDrawing(BackgroundWork& work) : m_work(work) {}

LatestDrawing::~LatestDrawing() {
    cancel(); // a page still drawing is dropped when it ends
}

void LatestDrawing::start(BackgroundWork& work, const std::shared_ptr<State>& state, Job job) {
    auto superseded = std::make_shared<std::atomic<bool>>(false);
    auto page = std::make_shared<PreviewPage>();
    state->running = superseded;
    std::weak_ptr<State> weak = state;
    work.runInBackground(
        [draw = std::move(job.draw), superseded, page] {
            // Nothing may leave another thread: a failure shows as the page's error.
            try {
                *page = draw(*superseded);
            } catch (const std::exception& e) {
                page->error = e.what();
            }
        },
        [&work, weak, superseded, page, show = std::move(job.show)] {
            const std::shared_ptr<State> alive = weak.lock();
            if (!alive)
                return; // the drawing's owner is gone
            if (alive->running == superseded)
                alive->running.reset();
            if (!*superseded)
                show(*page);
            // `show` may itself call request(), which starts a job at once because `running` is
            // already empty; testing it again keeps two from drawing together.
            if (!alive->running && alive->waiting) {
                Job next = std::move(*alive->waiting);
                alive->waiting.reset();
                start(work, alive, std::move(next));
            }
        });
}

void LatestDrawing::request(Draw draw, Show show) {
    if (m_state->running) {
        *m_state->running = true;
        // With A drawing, B then C requested: C overwrites B, and A's completion starts C.
        m_state->waiting = Job{std::move(draw), std::move(show)};
        return;
    }
    start(m_work, m_state, Job{std::move(draw), std::move(show)});
}

void LatestDrawing::cancel() {
    if (m_state->running)
        *m_state->running = true;
    // `running` stays set, so busy() holds and a new request waits until the dropped drawing ends.
    m_state->waiting.reset();
}

bool LatestDrawing::busy() const {
    return m_state->running != nullptr;
}

} // namespace mc
