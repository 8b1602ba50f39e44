/*
 * Selects how the writer names its files and plants an action just before the naming. Both
 * settings live in the writer, and a scope's end resets them to the defaults, not to earlier
 * values, so scopes should not be nested.
 */
#include "writer_race.h"

#include "track/file_io.h"

#include <memory>

namespace mc::test {

std::string writePathName(WritePath path) {
    return path == WritePath::Unnamed ? "Unnamed" : "NamedTemporary";
}

WritePathScope::WritePathScope(WritePath path) {
    useNamedTemporaryFiles(path == WritePath::NamedTemporary);
}

WritePathScope::~WritePathScope() {
    setBeforeNamingHookForTests({});
    useNamedTemporaryFiles(false);
}

void atFirstNaming(const std::filesystem::path& name, std::function<void()> act,
                   std::function<bool()> when) {
    // Copies of a std::function must share one flag. It is set before act runs, so a file of the
    // same name written by act does not trigger it again.
    auto done = std::make_shared<bool>(false);
    setBeforeNamingHookForTests([done, name, act = std::move(act),
                                 when = std::move(when)](const std::filesystem::path& target) {
        if (!*done && target.filename() == name.filename() && (!when || when())) {
            *done = true;
            act();
        }
    });
}

} // namespace mc::test
