#pragma once
// Which of the chosen tracks a batch converts. A folder stands for the .trk files in it, and
// among them may lie the very outputs the batch writes for others of them (Oval M.trk beside
// Oval.trk with "Mirroring" ticked): such a file is no source, it is that track's output, and
// is replaced after the usual question. A track named itself is always a source. Decided with
// the options in force when asked, so the preview and Execute follow the check boxes.

#include "convert/conversion_options.h"

#include <set>
#include <string>
#include <vector>

namespace mc {

struct BatchSources {
    std::vector<std::string> sources; // the tracks converted, in the list's order
    std::vector<std::string> leftOut; // outputs of other sources, in the list's order
};

// Of `files` (full names, UTF-8), those in `foundInFolder` that are the output (by the
// output-name rule, for the version each track is stored in) of another track the batch
// converts are left out. Outputs are longer than their sources, so the shorter names are
// settled first: the output of a track that is itself left out is no output of this batch,
// and stays a source. A track that does not load has no output and leaves nothing out.
BatchSources batchSources(const std::vector<std::string>& files,
                          const std::set<std::string>& foundInFolder,
                          const ConversionOptions& options);

} // namespace mc
