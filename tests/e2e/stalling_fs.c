// A file system for the end-to-end tests that stops answering: mounted on a
// folder, it holds two files, "one.txt" and "two.txt", but listing its root
// waits until the file named by the second argument exists (a share whose
// server is off, until it comes back). Everything else answers at once.
//
//   stalling_fs MOUNTPOINT RELEASE_FILE
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* release_file;
static const char* const names[] = {"one.txt", "two.txt"};
enum { kNames = sizeof names / sizeof names[0] };

static int is_file(const char* path) {
  for (int i = 0; i < kNames; ++i)
    if (path[0] == '/' && strcmp(path + 1, names[i]) == 0) return 1;
  return 0;
}

static int stall_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  memset(st, 0, sizeof *st);
  if (strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  if (!is_file(path)) return -ENOENT;
  st->st_mode = S_IFREG | 0644;
  st->st_nlink = 1;
  st->st_size = 4;
  return 0;
}

static int stall_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                         struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  if (strcmp(path, "/") != 0) return -ENOENT;
  while (access(release_file, F_OK) != 0) usleep(50 * 1000);
  fill(buf, ".", NULL, 0, 0);
  fill(buf, "..", NULL, 0, 0);
  for (int i = 0; i < kNames; ++i) fill(buf, names[i], NULL, 0, 0);
  return 0;
}

static int stall_open(const char* path, struct fuse_file_info* fi) {
  (void)fi;
  return is_file(path) ? 0 : -ENOENT;
}

static int stall_read(const char* path, char* buf, size_t size, off_t offset,
                      struct fuse_file_info* fi) {
  (void)fi;
  if (!is_file(path)) return -ENOENT;
  static const char text[] = "text";
  if (offset >= 4) return 0;
  if (size > (size_t)(4 - offset)) size = (size_t)(4 - offset);
  memcpy(buf, text + offset, size);
  return (int)size;
}

static const struct fuse_operations operations = {
    .getattr = stall_getattr,
    .readdir = stall_readdir,
    .open = stall_open,
    .read = stall_read,
};

int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  release_file = argv[2];
  // In the foreground (the test ends it), threads of its own so that the
  // rest answers while a listing waits.
  char* args[] = {argv[0], argv[1], "-f", "-o", "auto_unmount", NULL};
  return fuse_main(5, args, &operations, NULL);
}
