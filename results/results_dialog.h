// The results dialog (template 132): the score of a finished benchmark, the
// run's figures and a summary of the system, and the score's submission to
// the score server after a preset run. The request runs on a thread of its
// own; its answer comes back to the dialog through the main thread's loop.
#pragma once

#include "platform/dialog.h"

#include <string>

namespace Kestrixnm {
class KestrixInfo;
}
namespace platform {
class Window;
}

namespace core {
struct SystemSummary;
}

namespace results {

// What the dialog needs of the run beyond the process-wide records.
struct ResultsRun {
    int clientWidth = 0; // the demo window's client area
    int clientHeight = 0;
};

// The clocks line and the clocks a submission sends, from the information
// library's primary vendor and GPU 0, else the sensor tool's clocks of the
// summary.
struct ResultsClocks {
    std::string text;
    int core = 0, memory = 0, shader = 0;
};
ResultsClocks readResultsClocks(Kestrixnm::KestrixInfo* info, const core::SystemSummary& summary);

// Shows the dialog, owned by owner, after a finished benchmark when
// display_score is on and there is a screen to show it on, then clears
// runFinished.
void showResultsDialog(platform::Window* owner, const ResultsRun& run);

// initParam: a ResultsRun*.
std::intptr_t resultsDialogProc(platform::Dialog& dialog, platform::DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam);

// Waits for a submission in progress and gives its answer to the dialog at
// once (the message loop would do so later); for dialogs driven without a
// display.
void awaitScoreSubmission();

} // namespace results
