#pragma once
// A platform whose boxes and dialog answer from a script, recording what was shown.

#include "platform.h"

#include <QDir>
#include <QQueue>
#include <QStringList>

namespace mc::test {

struct ShellCall {
    QString verb;
    QString target;
};

class FakePlatform : public Platform {
public:
    // Answers, taken in order.
    QQueue<int> warningAnswers;
    QQueue<std::int32_t> overwriteAnswers;
    // Each run of the dialog takes the next entry: the chosen files, or empty for Cancel.
    QQueue<QStringList> dialogChoices;

    // What happened.
    QStringList warnings;
    QStringList questions;
    QStringList errors;
    QList<OpenDialogState> dialogRuns; // the state each run started with
    QList<ShellCall> shellCalls;

    int warningOk(const QString& text) override
    {
        warnings << text;
        return warningAnswers.isEmpty() ? 1 : warningAnswers.dequeue();
    }
    std::int32_t askOverwrite(QWidget*, const QString& text) override
    {
        questions << text;
        return overwriteAnswers.isEmpty() ? 2 : overwriteAnswers.dequeue();
    }
    void showError(const QString& text) override { errors << errorBoxText(text); }
    bool runOpenDialog(QWidget*, OpenDialogState& state) override
    {
        dialogRuns << state;
        state.files.clear();
        const QStringList chosen = dialogChoices.isEmpty() ? QStringList() : dialogChoices.dequeue();
        if (chosen.isEmpty())
            return false;
        state.files = chosen;
        state.fileName = chosen.first();
        return true;
    }
    void shellExecute(QWidget*, const QString& verb, const QString& target) override
    {
        shellCalls << ShellCall{verb, target};
    }
};

} // namespace mc::test
