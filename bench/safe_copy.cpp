// safe_copy FILE...: the floor of a conversion that writes safely. For each FILE it does
// what circuiteer must do at the least, without any track work: read the file, write its
// bytes to a new temporary file beside it, and rename that to "NAME MR.trk".

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool copyOne(const std::string& source) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(in, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(in);
    const std::string stem = source.substr(0, source.size() >= 4 ? source.size() - 4 : 0);
    const std::string target = stem + " MR.trk";
    const std::string temp = stem + ".safe-copy.tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return false;
    const bool written = ::write(out, bytes.data(), done) == static_cast<ssize_t>(done);
    const bool closed = ::close(out) == 0;
    return written && closed && ::rename(temp.c_str(), target.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i)
        if (!copyOne(argv[i])) {
            std::fprintf(stderr, "safe_copy: %s failed\n", argv[i]);
            status = 1;
        }
    return status;
}
