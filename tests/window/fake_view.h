#pragma once
// A front end whose boxes and dialog answer from a script, recording what was shown and in
// which order.

#include "window/window_view.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mc::test {

struct ShellCall {
    std::string verb;
    std::string target;
};

class FakeView : public WindowView {
  public:
    // The controls.
    std::string path;
    bool mirroring = false; // ChkBxReflect
    bool reversing = false; // ChkBxReverse
    // The main form's other check boxes, by name, unticked at first.
    std::map<std::string, bool> ticked = allCheckBoxes();
    bool executeEnabled = true;

    // Answers, taken in order. The warning box answers OK and the question Cancel when the
    // script has run out.
    std::deque<WarningAnswer> warningAnswers;
    std::deque<Answer> overwriteAnswers;
    // Each run of the dialog takes the next entry: the chosen names, or none for Cancel.
    std::deque<std::vector<std::string>> dialogChoices;
    // When set, the next run of the dialog fails with this message (a choice too long).
    std::string dialogFailure;
    // The entry selected when the dialog is closed with OK; 0: the one it opened with.
    int chosenFilterIndex = 0;
    // When set, the warning box fails with this message instead of showing.
    std::string warningFailure;

    // What happened.
    std::vector<std::string> warnings;
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    std::vector<OpenDialogState> dialogRuns; // the state each run started with
    std::vector<ShellCall> shellCalls;
    int aboutShown = 0;
    std::vector<std::string> statusTexts;  // each text the status line was given
    std::vector<PreviewPage> previews;     // each drawn page the preview window was given
    std::vector<PreviewPage> drawingPages; // each page shown while its pictures were drawn
    PreviewPictureSize pictureSize;        // the size the preview shows its pictures at
    int placements = 0;                    // placePreview calls
    std::size_t pagesWhenPlaced = 0;       // pages shown (drawing or drawn) before the last one
    // Work for another thread runs at once, or, when set, waits in `backgroundWork` until the
    // test runs it.
    bool deferWork = false;
    struct Work {
        std::function<void()> work;
        std::function<void()> done;
    };
    std::deque<Work> backgroundWork;
    // Execute switched, questions, status texts and error boxes, in order.
    std::vector<std::string> events;

    std::string pathText() const override { return path; }
    void setPathText(const std::string& text) override {
        path = text;
        if (pathChanged)
            pathChanged(); // as a real edit box tells of a change, whoever made it
    }
    std::function<void()> pathChanged;
    bool checked(const form::Control& control) const override {
        if (control.name == form::kChkBxReflect.name)
            return mirroring;
        if (control.name == form::kChkBxReverse.name)
            return reversing;
        return ticked.at(std::string(control.name)); // one of the form's check boxes
    }
    static std::map<std::string, bool> allCheckBoxes() {
        std::map<std::string, bool> boxes;
        for (const form::Control& control : form::kMainWindow.controls)
            if (control.kind == form::Kind::CheckBox)
                boxes[std::string(control.name)] = false;
        return boxes;
    }
    void setExecuteEnabled(bool enabled) override {
        executeEnabled = enabled;
        events.push_back(enabled ? "Execute on" : "Execute off");
    }

    WarningAnswer showWarning(const std::string& text) override {
        warnings.push_back(text);
        if (!warningFailure.empty())
            throw std::runtime_error(warningFailure);
        return take(warningAnswers, WarningAnswer::Ok);
    }
    Answer askOverwrite(const std::string& text) override {
        questions.push_back(text);
        events.push_back("question");
        return take(overwriteAnswers, Answer::Cancel);
    }
    void showError(const std::string& text) override {
        errors.push_back(text);
        events.push_back("error box");
    }
    std::optional<OpenDialogChoice> runOpenDialog(const OpenDialogState& state) override {
        dialogRuns.push_back(state);
        if (!dialogFailure.empty()) {
            const std::string message = dialogFailure;
            dialogFailure.clear();
            throw std::runtime_error(message);
        }
        std::vector<std::string> chosen = take(dialogChoices, std::vector<std::string>{});
        if (chosen.empty())
            return std::nullopt;
        return OpenDialogChoice{std::move(chosen),
                                chosenFilterIndex ? chosenFilterIndex : state.FilterIndex};
    }
    void shellExecute(const std::string& verb, const std::string& target) override {
        shellCalls.push_back({verb, target});
    }
    void showAboutBox() override { ++aboutShown; }
    bool systemOpensPrograms = true; // a program is registered for .exe files
    bool wineOnPath = false;
    std::vector<ShellCall> started; // programs started: the program and its argument
    bool systemOpens(const std::string&) const override { return systemOpensPrograms; }
    bool programOnPath(const std::string& name) const override {
        return name == "wine" && wineOnPath;
    }
    void startProgram(const std::string& program, const std::string& argument) override {
        started.push_back({program, argument});
    }
    void setStatusText(const std::string& text) override {
        statusTexts.push_back(text);
        events.push_back("status");
    }
    // A batch's counts, in order, apart from the status texts.
    std::vector<std::string> progress;
    void showProgress(const std::string& text) override { progress.push_back(text); }
    // Between the tracks of a batch: counted, and what the user does meanwhile, when set.
    int pumps = 0;
    std::function<void()> betweenTracks;
    void keepResponsive() override {
        ++pumps;
        if (betweenTracks)
            betweenTracks();
    }
    void placePreview() override {
        ++placements;
        pagesWhenPlaced = drawingPages.size() + previews.size();
    }
    void showPreview(const PreviewPage& page) override {
        (page.drawing ? drawingPages : previews).push_back(page);
    }
    PreviewPictureSize previewPictureSize() const override { return pictureSize; }
    void runInBackground(std::function<void()> work, std::function<void()> done) override {
        if (!deferWork) {
            work();
            done();
            return;
        }
        backgroundWork.push_back({std::move(work), std::move(done)});
    }
    // Runs the work waiting at `index`, then its `done`.
    void finishWork(std::size_t index = 0) {
        Work job = std::move(backgroundWork.at(index));
        backgroundWork.erase(backgroundWork.begin() + static_cast<std::ptrdiff_t>(index));
        job.work();
        job.done();
    }

  private:
    template <typename T> static T take(std::deque<T>& queue, T otherwise) {
        if (queue.empty())
            return otherwise;
        T first = std::move(queue.front());
        queue.pop_front();
        return first;
    }
};

} // namespace mc::test
