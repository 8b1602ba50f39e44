#pragma once
// What the writer-race tests of every layer share: the two ways the writer names a new file,
// and the seam that makes something happen between the last look at an output and its naming.

#include <filesystem>
#include <functional>
#include <string>

namespace mc::test {

// The unnamed file (O_TMPFILE, linked in when done) and the named temporary file that file
// systems without unnamed files get.
enum class WritePath { Unnamed, NamedTemporary };

// The test's name for `path`, for INSTANTIATE_TEST_SUITE_P.
std::string writePathName(WritePath path);

// Writes the way `path` says while it lives; afterwards the writer works as by default
// again, with no hook before the naming.
class WritePathScope {
  public:
    explicit WritePathScope(WritePath path);
    ~WritePathScope();
    WritePathScope(const WritePathScope&) = delete;
    WritePathScope& operator=(const WritePathScope&) = delete;
};

// `act` runs once: the first time a writer is about to name a file called `name` (in any
// folder) while `when` (if given) holds.
void atFirstNaming(const std::filesystem::path& name, std::function<void()> act,
                   std::function<bool()> when = {});

} // namespace mc::test
