/* A pen of a real pen's speed: a FUSE file system that passes every
 * operation through to a folder, and holds reads and writes to a set rate
 * with a set latency per transfer, as one cheap USB flash stick on its bus.
 * One thread serves every request, one after the other, as the stick's one
 * bus does: two writers share the rate, and a listing waits for a write.
 *   fusepen <folder> <mount point> <bytes per second> <latency ms>
 * A rate of 0 passes transfers at once. Runs in the foreground until the
 * mount goes (umount, fusermount3 -u) or it is told to stop (SIGTERM, which
 * unmounts). Built natively with libfuse3, outside the Windows build. */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

static struct {
    char folder[PATH_MAX];
    double rate;     /* bytes per second; 0: no limit */
    double latency;  /* seconds per transfer */
} pen;

static double Now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* The time the bus takes to move `bytes`. */
static void HoldBus(size_t bytes)
{
    if (pen.rate <= 0 && pen.latency <= 0) return;
    const double done = Now() + pen.latency + (pen.rate > 0 ? (double)bytes / pen.rate : 0);
    struct timespec until = {(time_t)done, (long)((done - (double)(time_t)done) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) continue;
}

/* The path below the folder (FUSE paths start with "/"); false when too long. */
static int Backing(const char* path, char* full)
{
    return snprintf(full, PATH_MAX, "%s%s", pen.folder, path) < PATH_MAX;
}

static int Result(int result) { return result < 0 ? -errno : 0; }

static int PenGetattr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    if (fi != NULL) return Result(fstat((int)fi->fh, st));
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(lstat(full, st));
}

static int PenAccess(const char* path, int mask)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(access(full, mask));
}

static int PenReadlink(const char* path, char* target, size_t size)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    const ssize_t length = readlink(full, target, size - 1);
    if (length < 0) return -errno;
    target[length] = '\0';
    return 0;
}

static int PenReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    DIR* folder = opendir(full);
    if (folder == NULL) return -errno;
    struct dirent* entry;
    while ((entry = readdir(folder)) != NULL) {
        struct stat st = {0};
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buffer, entry->d_name, &st, 0, 0) != 0) break;
    }
    closedir(folder);
    return 0;
}

static int PenMknod(const char* path, mode_t mode, dev_t device)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(mknod(full, mode, device));
}

static int PenMkdir(const char* path, mode_t mode)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(mkdir(full, mode));
}

static int PenUnlink(const char* path)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(unlink(full));
}

static int PenRmdir(const char* path)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(rmdir(full));
}

static int PenSymlink(const char* target, const char* path)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(symlink(target, full));
}

static int PenRename(const char* from, const char* to, unsigned int flags)
{
    char fullFrom[PATH_MAX];
    if (!Backing(from, fullFrom)) return -ENAMETOOLONG;
    char fullTo[PATH_MAX];
    if (!Backing(to, fullTo)) return -ENAMETOOLONG;
    return Result(renameat2(AT_FDCWD, fullFrom, AT_FDCWD, fullTo, flags));
}

static int PenLink(const char* from, const char* to)
{
    char fullFrom[PATH_MAX];
    if (!Backing(from, fullFrom)) return -ENAMETOOLONG;
    char fullTo[PATH_MAX];
    if (!Backing(to, fullTo)) return -ENAMETOOLONG;
    return Result(link(fullFrom, fullTo));
}

static int PenChmod(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    if (fi != NULL) return Result(fchmod((int)fi->fh, mode));
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(chmod(full, mode));
}

static int PenChown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi)
{
    if (fi != NULL) return Result(fchown((int)fi->fh, uid, gid));
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(lchown(full, uid, gid));
}

static int PenTruncate(const char* path, off_t size, struct fuse_file_info* fi)
{
    if (fi != NULL) return Result(ftruncate((int)fi->fh, size));
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(truncate(full, size));
}

static int PenUtimens(const char* path, const struct timespec times[2], struct fuse_file_info* fi)
{
    if (fi != NULL) return Result(futimens((int)fi->fh, times));
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(utimensat(AT_FDCWD, full, times, AT_SYMLINK_NOFOLLOW));
}

static int PenOpen(const char* path, struct fuse_file_info* fi)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    const int fd = open(full, fi->flags);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int PenCreate(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    const int fd = open(full, fi->flags | O_CREAT, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int PenRead(const char* path, char* bytes, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path;
    const ssize_t read = pread((int)fi->fh, bytes, size, offset);
    if (read < 0) return -errno;
    HoldBus((size_t)read);
    return (int)read;
}

static int PenWrite(const char* path, const char* bytes, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path;
    HoldBus(size);
    const ssize_t written = pwrite((int)fi->fh, bytes, size, offset);
    return written < 0 ? -errno : (int)written;
}

static int PenStatfs(const char* path, struct statvfs* st)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(statvfs(full, st));
}

/* A close of one of the file's handles: nothing is held back to flush. */
static int PenFlush(const char* path, struct fuse_file_info* fi)
{
    (void)path;
    (void)fi;
    return 0;
}

static int PenRelease(const char* path, struct fuse_file_info* fi)
{
    (void)path;
    close((int)fi->fh);
    return 0;
}

/* Writes reach the folder as the bus moves them, as on a stick that writes
 * through: what the host's disk still caches is not the pen's time. */
static int PenFsync(const char* path, int dataOnly, struct fuse_file_info* fi)
{
    (void)path;
    (void)dataOnly;
    (void)fi;
    return 0;
}

static int PenFallocate(const char* path, int mode, off_t offset, off_t length, struct fuse_file_info* fi)
{
    (void)path;
    return Result(fallocate((int)fi->fh, mode, offset, length));
}

/* Wine keeps DOS attributes (hidden, read-only) in extended attributes. */
static int PenSetxattr(const char* path, const char* name, const char* value, size_t size, int flags)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(lsetxattr(full, name, value, size, flags));
}

static int PenGetxattr(const char* path, const char* name, char* value, size_t size)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    const ssize_t length = lgetxattr(full, name, value, size);
    return length < 0 ? -errno : (int)length;
}

static int PenListxattr(const char* path, char* list, size_t size)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    const ssize_t length = llistxattr(full, list, size);
    return length < 0 ? -errno : (int)length;
}

static int PenRemovexattr(const char* path, const char* name)
{
    char full[PATH_MAX];
    if (!Backing(path, full)) return -ENAMETOOLONG;
    return Result(lremovexattr(full, name));
}

static void* PenInit(struct fuse_conn_info* connection, struct fuse_config* config)
{
    (void)connection;
    /* The folder's own inode numbers, and no attributes kept from before a change. */
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return NULL;
}

static const struct fuse_operations kPenOperations = {
    .init = PenInit,
    .getattr = PenGetattr,
    .access = PenAccess,
    .readlink = PenReadlink,
    .readdir = PenReaddir,
    .mknod = PenMknod,
    .mkdir = PenMkdir,
    .symlink = PenSymlink,
    .unlink = PenUnlink,
    .rmdir = PenRmdir,
    .rename = PenRename,
    .link = PenLink,
    .chmod = PenChmod,
    .chown = PenChown,
    .truncate = PenTruncate,
    .utimens = PenUtimens,
    .open = PenOpen,
    .create = PenCreate,
    .read = PenRead,
    .write = PenWrite,
    .statfs = PenStatfs,
    .flush = PenFlush,
    .release = PenRelease,
    .fsync = PenFsync,
    .fallocate = PenFallocate,
    .setxattr = PenSetxattr,
    .getxattr = PenGetxattr,
    .listxattr = PenListxattr,
    .removexattr = PenRemovexattr,
};

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: fusepen <folder> <mount point> <bytes per second> <latency ms>\n");
        return 2;
    }
    if (realpath(argv[1], pen.folder) == NULL) {
        perror(argv[1]);
        return 2;
    }
    pen.rate = strtod(argv[3], NULL);
    pen.latency = strtod(argv[4], NULL) / 1000.0;
    /* In the foreground, so that the caller holds the process; one thread. */
    char* fuseArgs[] = {argv[0], argv[2], "-f", "-s", "-o", "fsname=fusepen,default_permissions", NULL};
    return fuse_main(6, fuseArgs, &kPenOperations, NULL);
}
