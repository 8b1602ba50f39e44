// A small FUSE file system for the tests: the files of a backing folder, as a FAT file system
// through FUSE shows them. No hard links (link gives EPERM), no symbolic links, and a rename
// with flags (RENAME_NOREPLACE, RENAME_EXCHANGE) gives EINVAL; FUSE itself has no unnamed
// files (O_TMPFILE). Usage: linkless_fs BACKING MOUNTPOINT [fuse options]; it runs in the
// foreground, single-threaded, until unmounted (fusermount3 -u MOUNTPOINT).

#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Set once in main before fuse_main starts; the operations only read it.
std::string g_backing;

// FUSE passes paths that begin with a slash and are relative to the mount, so joining is enough:
// "/tmp/back" and "/a.trk" give "/tmp/back/a.trk".
std::string real(const char* path) {
    return g_backing + path;
}

// FUSE expects errors as negative errno values, ENOENT as -ENOENT. Call it straight after the
// failing call, before anything else can change errno.
int fail() {
    return -errno;
}

// With an open handle the descriptor is asked, which still works after the file was renamed or
// removed. Without one, lstat describes a link itself and not its target.
int getattrOp(const char* path, struct stat* st, fuse_file_info* fi) {
    if (fi)
        return ::fstat(static_cast<int>(fi->fh), st) == 0 ? 0 : fail();
    return ::lstat(real(path).c_str(), st) == 0 ? 0 : fail();
}

int readdirOp(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir)
        return fail();
    // Passing offset 0 to fill hands over the whole listing in one pass, so the offset that FUSE
    // supplies can be ignored.
    while (const dirent* entry = ::readdir(dir))
        fill(buf, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    ::closedir(dir);
    return 0;
}

// The descriptor is kept in fi->fh, where the read, write, lock and release operations find it.
// O_NOFOLLOW is masked out and so has no effect on the backing open.
int openOp(const char* path, fuse_file_info* fi) {
    const int fd = ::open(real(path).c_str(), fi->flags & ~O_NOFOLLOW);
    if (fd < 0)
        return fail();
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

// Creates and opens in one step, and stores the descriptor as openOp does.
int createOp(const char* path, mode_t mode, fuse_file_info* fi) {
    const int fd = ::open(real(path).c_str(), fi->flags | O_CREAT, mode);
    if (fd < 0)
        return fail();
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

// pread takes its own offset and leaves the descriptor's position alone. A short count, or 0 at
// the end of the file, is passed on as it is.
int readOp(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    const ssize_t got = ::pread(static_cast<int>(fi->fh), buf, size, offset);
    return got < 0 ? fail() : static_cast<int>(got);
}

int writeOp(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    const ssize_t put = ::pwrite(static_cast<int>(fi->fh), buf, size, offset);
    return put < 0 ? fail() : static_cast<int>(put);
}

// FUSE calls this once per open file, when its last reference is gone, so it balances one openOp
// or createOp.
int releaseOp(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

// The lock is taken on the backing file's descriptor, so it also holds against a process that
// locks the same file directly in the backing folder.
int flockOp(const char*, fuse_file_info* fi, int op) {
    return ::flock(static_cast<int>(fi->fh), op) == 0 ? 0 : fail();
}

// The handle is null when the caller truncates by path.
int truncateOp(const char* path, off_t size, fuse_file_info* fi) {
    if (fi)
        return ::ftruncate(static_cast<int>(fi->fh), size) == 0 ? 0 : fail();
    return ::truncate(real(path).c_str(), size) == 0 ? 0 : fail();
}

int unlinkOp(const char* path) {
    return ::unlink(real(path).c_str()) == 0 ? 0 : fail();
}

int mkdirOp(const char* path, mode_t mode) {
    return ::mkdir(real(path).c_str(), mode) == 0 ? 0 : fail();
}

int rmdirOp(const char* path) {
    return ::rmdir(real(path).c_str()) == 0 ? 0 : fail();
}

// A plain rename still replaces an existing target, as POSIX has it; only calls with flags are
// refused.
int renameOp(const char* from, const char* to, unsigned int flags) {
    if (flags != 0)
        return -EINVAL;
    return ::rename(real(from).c_str(), real(to).c_str()) == 0 ? 0 : fail();
}

int linkOp(const char*, const char*) {
    return -EPERM;
}

int symlinkOp(const char*, const char*) {
    return -EPERM;
}

int chmodOp(const char* path, mode_t mode, fuse_file_info* fi) {
    if (fi)
        return ::fchmod(static_cast<int>(fi->fh), mode) == 0 ? 0 : fail();
    return ::chmod(real(path).c_str(), mode) == 0 ? 0 : fail();
}

// lchown changes a link itself, in line with the lstat in getattrOp.
int chownOp(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    if (fi)
        return ::fchown(static_cast<int>(fi->fh), uid, gid) == 0 ? 0 : fail();
    return ::lchown(real(path).c_str(), uid, gid) == 0 ? 0 : fail();
}

int utimensOp(const char* path, const timespec tv[2], fuse_file_info* fi) {
    if (fi)
        return ::futimens(static_cast<int>(fi->fh), tv) == 0 ? 0 : fail();
    return ::utimensat(AT_FDCWD, real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : fail();
}

int statfsOp(const char* path, struct statvfs* st) {
    return ::statvfs(real(path).c_str(), st) == 0 ? 0 : fail();
}

// Nothing is buffered here, since writeOp has already handed the data to the backing file. The
// descriptor stays open until releaseOp.
int flushOp(const char*, fuse_file_info*) {
    return 0;
}

void* initOp(fuse_conn_info*, fuse_config* cfg) {
    // Every look goes to the backing folder, as on a file system another machine may change.
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    // Passes on the inode numbers from getattrOp, so callers see those of the backing files.
    cfg->use_ino = 1;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT [fuse options]\n", argv[0]);
        return 2;
    }
    // Resolved up front, so a relative argument no longer depends on the working directory.
    // realpath allocates the result, which is freed once copied.
    char* resolved = ::realpath(argv[1], nullptr);
    if (!resolved) {
        std::perror(argv[1]);
        return 2;
    }
    g_backing = resolved;
    std::free(resolved);
    // Operations not assigned below stay null, which tells libfuse that they are not provided.
    fuse_operations ops{};
    ops.init = initOp;
    ops.getattr = getattrOp;
    ops.readdir = readdirOp;
    ops.open = openOp;
    ops.create = createOp;
    ops.read = readOp;
    ops.write = writeOp;
    ops.release = releaseOp;
    ops.flush = flushOp;
    ops.flock = flockOp;
    ops.truncate = truncateOp;
    ops.unlink = unlinkOp;
    ops.mkdir = mkdirOp;
    ops.rmdir = rmdirOp;
    ops.rename = renameOp;
    ops.link = linkOp;
    ops.symlink = symlinkOp;
    ops.chmod = chmodOp;
    ops.chown = chownOp;
    ops.utimens = utimensOp;
    ops.statfs = statfsOp;
    // The backing folder is left out, because libfuse would not know it: "linkless_fs back mnt -o
    // ro" is passed on as "linkless_fs mnt -f -s -o ro".
    std::vector<char*> args{argv[0], argv[2], const_cast<char*>("-f"), const_cast<char*>("-s")};
    for (int i = 3; i < argc; ++i)
        args.push_back(argv[i]);
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
