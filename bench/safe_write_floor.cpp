// safe_write_floor FILE...: the least a conversion that writes safely must do, without any
// track work, in the way circuiteer writes on Linux. For each FILE: open, fstat, read and
// close it; open an unnamed file in its folder (O_TMPFILE), write the bytes, give it the
// name "NAME MR.trk" with linkat and close it. One buffer serves every file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool readAll(int fd, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool copyOne(const std::string& source, std::vector<char>& buffer) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (buffer.size() < size)
        buffer.resize(size);
    const bool read = readAll(in, buffer.data(), size);
    ::close(in);
    if (!read)
        return false;
    const std::size_t slash = source.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : source.substr(0, slash + 1);
    const std::string stem = source.substr(0, source.size() >= 4 ? source.size() - 4 : 0);
    const std::string target = stem + " MR.trk";
    const int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (out < 0)
        return false;
    const bool written = writeAll(out, buffer.data(), size);
    const bool named = written && ::linkat(out, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0;
    const bool closed = ::close(out) == 0;
    return named && closed;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    std::vector<char> buffer;
    for (int i = 1; i < argc; ++i)
        if (!copyOne(argv[i], buffer)) {
            std::fprintf(stderr, "safe_write_floor: %s failed\n", argv[i]);
            status = 1;
        }
    return status;
}
