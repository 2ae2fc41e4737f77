// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
/* Fault injection for the end-to-end tests, loaded into the executable
 * under test with LD_PRELOAD. It wraps a handful of libc calls and makes
 * chosen calls fail, or transfer fewer bytes, as the environment variable
 * NINESUM_FAULTS describes:
 *
 *   NINESUM_FAULTS = rule { ";" rule }
 *   rule           = call { ":" key "=" value }
 *   call           = read | write | open | readdir | linkat | readlink | mmap
 *
 *   fd=N       only calls on descriptor N (read, write, mmap)
 *   path=GLOB  only calls whose path matches GLOB (fnmatch, "*" crosses
 *              slashes): the path a descriptor was opened with (read, write,
 *              mmap),
 *              the opened path (open), the listed directory (readdir, as
 *              given to opendir, or to open before fdopendir), the
 *              new link (linkat), the symbolic link (readlink)
 *   nth=N      start at the Nth call that passes the filters (default 1)
 *   count=N    affect N calls from there (default 1 with nth, else all)
 *   after=N    read only: pass reads through until N bytes of the
 *              descriptor have been delivered (never more), then apply
 *   eof=1      read only: only reads that find the end of the input; the
 *              real read is made first, and as it delivered nothing, failing
 *              it instead loses nothing
 *   errno=E    fail with E: EIO EINTR EAGAIN ENOSPC EPIPE EACCES ENOMEM
 *   short=N    read/write only: transfer at most N bytes instead of failing.
 *              short=0 is a write that makes no progress (returns 0); it is
 *              refused for reads, where it would be end of file, no fault
 *   unlink=1   with eof=1, instead of failing: the read's end of file is
 *              delivered, and the file's name is removed at that moment, as
 *              a file deleted right after it was first read
 *   rename=P   the same, but file P is renamed over the file's name: a file
 *              replaced after it was first read
 *   longer=N   mmap only: only mappings of more than N bytes, so that a
 *              one-page look at whether a file is in the page cache
 *              (mincore) is passed over and not counted
 *   truncate=N mmap only, instead of failing: the file is mapped, and then
 *              cut to N bytes through its name, as a file truncated by
 *              someone else while it is mapped; touching the mapping past
 *              the new end raises SIGBUS
 *   delay=MS   read only: wait MS milliseconds, then read as asked, as from
 *              a slow disk; for a run that must last long enough to be
 *              watched
 *
 * "mmap" covers mmap and mmap64 of a descriptor (never an anonymous
 * mapping). "read" covers pread and pread64 too, where after and eof do
 * not apply. "open" covers open, open64, openat, openat64, fopen and fopen64 (libc
 * opens a stream's file inside itself, out of the shim's reach, so the
 * stream's own open is the one to fail); "readdir" covers readdir and
 * readdir64. Every matching rule counts the call; the first one inside
 * its nth/count window decides it.
 *
 * With NINESUM_FAULTS_FDS=FILE set, the descriptors still open when the
 * process exits are written to FILE, one number a line: 0, 1 and 2, and
 * every other one that was not already open when the process started (a
 * test runner may hand down descriptors of its own).
 *
 * The shim allocates nothing: an allocator under test (sanitizers) never
 * sees it. */
#define _GNU_SOURCE
/* The wrappers must carry libc's own symbol names: no 64-bit renaming of
 * open or readdir behind their backs. */
#undef _FILE_OFFSET_BITS
#undef _FORTIFY_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

enum call { CALL_READ, CALL_WRITE, CALL_OPEN, CALL_READDIR, CALL_LINKAT, CALL_READLINK, CALL_MMAP };

struct rule {
  enum call call;
  int fd;           /* -1: any */
  char path[256];   /* empty: any */
  long nth;         /* first affected call, 1-based */
  long count;       /* calls affected from nth on; -1: no end */
  long after;       /* -1: none */
  long eof;         /* 1: only reads that return end of file */
  int err;          /* 0: none */
  long short_count; /* -1: none */
  long unlink;      /* 1: remove the read file's name at its end */
  char rename[256]; /* not empty: rename this over the read file's name at its end */
  long delay;       /* milliseconds; 0: none */
  long truncate;    /* -1: none; else the size a mapped file is cut to */
  long longer;      /* -1: any; else only mappings of more bytes */
  long seen;        /* calls that passed the filters so far */
};

#define MAX_RULES 16
#define MAX_FDS 1024
#define MAX_DIRS 64
#define PATH_SIZE 512

static struct rule rules[MAX_RULES];
static int rule_count;

/* What each descriptor was opened as, and how much has been read from it. */
static char fd_path[MAX_FDS][PATH_SIZE];
static unsigned long long fd_read[MAX_FDS];

static struct {
  DIR* dir;
  char path[PATH_SIZE];
} dirs[MAX_DIRS];

static const struct {
  const char* name;
  enum call call;
} call_names[] = {
    {"read", CALL_READ},     {"write", CALL_WRITE},       {"open", CALL_OPEN}, {"readdir", CALL_READDIR},
    {"linkat", CALL_LINKAT}, {"readlink", CALL_READLINK}, {"mmap", CALL_MMAP},
};

static const struct {
  const char* name;
  int value;
} errno_names[] = {
    {"EIO", EIO},     {"EINTR", EINTR},   {"EAGAIN", EAGAIN}, {"ENOSPC", ENOSPC},
    {"EPIPE", EPIPE}, {"EACCES", EACCES}, {"ENOMEM", ENOMEM},
};

static void die(const char* what, const char* text, size_t length) {
  /* A mistyped rule must not pass for a fault that did not happen. */
  dprintf(2, "faultshim: %s: %.*s\n", what, (int)length, text);
  _exit(99);
}

static void copy_path(char* to, size_t size, const char* from) { snprintf(to, size, "%s", from ? from : ""); }

static void parse_field(struct rule* r, const char* field, size_t length) {
  const char* eq = memchr(field, '=', length);
  if (eq == NULL) die("field without '='", field, length);
  size_t key_length = (size_t)(eq - field);
  const char* value = eq + 1;
  size_t value_length = length - key_length - 1;
  char text[256];
  if (value_length >= sizeof text) die("value too long", field, length);
  memcpy(text, value, value_length);
  text[value_length] = '\0';

  if (key_length == 5 && memcmp(field, "errno", 5) == 0) {
    for (size_t i = 0; i < sizeof errno_names / sizeof errno_names[0]; ++i) {
      if (strcmp(text, errno_names[i].name) == 0) r->err = errno_names[i].value;
    }
    if (r->err == 0) die("unknown errno", field, length);
    return;
  }
  if (key_length == 4 && memcmp(field, "path", 4) == 0) {
    copy_path(r->path, sizeof r->path, text);
    return;
  }
  if (key_length == 6 && memcmp(field, "rename", 6) == 0) {
    copy_path(r->rename, sizeof r->rename, text);
    return;
  }
  /* clang-format off */
  static const struct {
    const char* key;
    size_t offset;
  } numbers[] = {
      {"nth", offsetof(struct rule, nth)},
      {"count", offsetof(struct rule, count)},
      {"after", offsetof(struct rule, after)},
      {"short", offsetof(struct rule, short_count)},
      {"eof", offsetof(struct rule, eof)},
      {"unlink", offsetof(struct rule, unlink)},
      {"delay", offsetof(struct rule, delay)},
      {"truncate", offsetof(struct rule, truncate)},
      {"longer", offsetof(struct rule, longer)},
  };
  /* clang-format on */
  char* end;
  long number = strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || number < 0) die("bad number", field, length);
  if (key_length == 2 && memcmp(field, "fd", 2) == 0) {
    r->fd = (int)number;
    return;
  }
  for (size_t i = 0; i < sizeof numbers / sizeof numbers[0]; ++i) {
    if (strlen(numbers[i].key) == key_length && memcmp(field, numbers[i].key, key_length) == 0) {
      *(long*)((char*)r + numbers[i].offset) = number;
      return;
    }
  }
  die("unknown key", field, length);
}

static void parse_rule(const char* text, size_t length) {
  if (rule_count == MAX_RULES) die("too many rules", text, length);
  struct rule* r = &rules[rule_count++];
  *r = (struct rule){.fd = -1, .nth = 0, .count = -2, .after = -1, .short_count = -1, .truncate = -1, .longer = -1};
  const char* end = text + length;
  const char* colon = memchr(text, ':', length);
  size_t name_length = (size_t)((colon ? colon : end) - text);
  int known = 0;
  for (size_t i = 0; i < sizeof call_names / sizeof call_names[0]; ++i) {
    if (strlen(call_names[i].name) == name_length && memcmp(text, call_names[i].name, name_length) == 0) {
      r->call = call_names[i].call;
      known = 1;
    }
  }
  if (!known) die("unknown call", text, length);
  while (colon != NULL) {
    const char* field = colon + 1;
    colon = memchr(field, ':', (size_t)(end - field));
    parse_field(r, field, (size_t)((colon ? colon : end) - field));
  }
  if (r->count == -2) r->count = r->nth > 0 ? 1 : -1;
  if (r->nth == 0) r->nth = 1;
  const int acts = r->unlink != 0 || r->rename[0] != '\0';
  if (acts && (r->call != CALL_READ || r->eof == 0)) die("unlink and rename need a read and eof=1", text, length);
  if (r->err == 0 && r->short_count < 0 && r->delay == 0 && r->truncate < 0 && !acts) {
    die("rule without errno, short, delay, truncate, unlink or rename", text, length);
  }
  if ((r->truncate >= 0) != (r->call == CALL_MMAP && r->err == 0)) die("truncate goes with mmap", text, length);
  if (r->delay != 0 && r->call != CALL_READ) die("delay needs a read", text, length);
  if (r->longer >= 0 && r->call != CALL_MMAP) die("longer needs an mmap", text, length);
  if (r->call == CALL_READ && r->short_count == 0) die("short=0 on a read is end of file", text, length);
  if (r->eof != 0 && (r->call != CALL_READ || (r->err == 0 && !acts))) {
    die("eof needs a read and an errno, unlink or rename", text, length);
  }
}

__attribute__((constructor)) static void load_rules(void) {
  const char* spec = getenv("NINESUM_FAULTS");
  if (spec == NULL) return;
  while (*spec != '\0') {
    const char* semicolon = strchr(spec, ';');
    size_t length = semicolon ? (size_t)(semicolon - spec) : strlen(spec);
    if (length > 0) parse_rule(spec, length);
    spec += length + (semicolon ? 1 : 0);
  }
}

/* The rule that decides this call, or NULL to let it through. Rules with
 * eof=1 are asked only once a read found the end (at_eof). `length` is a
 * mapping's, for "longer"; -1 for the other calls. */
static struct rule* fault_matching(enum call call, int fd, const char* path, int at_eof, long length) {
  struct rule* chosen = NULL;
  for (int i = 0; i < rule_count; ++i) {
    struct rule* r = &rules[i];
    if (r->call != call || (r->fd >= 0 && r->fd != fd)) continue;
    if ((r->eof != 0) != (at_eof != 0)) continue;
    if (r->path[0] != '\0' && (path == NULL || fnmatch(r->path, path, 0) != 0)) continue;
    if (r->longer >= 0 && length <= r->longer) continue;
    if (r->after >= 0 && (fd < 0 || fd >= MAX_FDS || fd_read[fd] < (unsigned long long)r->after)) {
      continue;
    }
    /* Counted atomically: worker threads read at once, several of them
     * one file's pieces with pread, and each call must count once. */
    long n = __atomic_add_fetch(&r->seen, 1, __ATOMIC_RELAXED);
    int inside = n >= r->nth && (r->count < 0 || n < r->nth + r->count);
    if (inside && chosen == NULL) chosen = r;
  }
  return chosen;
}

static struct rule* fault_for(enum call call, int fd, const char* path) {
  return fault_matching(call, fd, path, 0, -1);
}

/* The most a read may deliver so that no "after" boundary is crossed. */
static size_t clamp_to_after(int fd, const char* path, size_t wanted) {
  if (fd < 0 || fd >= MAX_FDS) return wanted;
  for (int i = 0; i < rule_count; ++i) {
    struct rule* r = &rules[i];
    if (r->call != CALL_READ || r->after < 0 || (r->fd >= 0 && r->fd != fd)) continue;
    if (r->path[0] != '\0' && (path == NULL || fnmatch(r->path, path, 0) != 0)) continue;
    unsigned long long done = fd_read[fd];
    if (done < (unsigned long long)r->after && done + wanted > (unsigned long long)r->after) {
      wanted = (size_t)((unsigned long long)r->after - done);
    }
  }
  return wanted;
}

static const char* path_of_fd(int fd) { return fd >= 0 && fd < MAX_FDS && fd_path[fd][0] != '\0' ? fd_path[fd] : NULL; }

static void note_open(int fd, const char* path) {
  if (fd < 0 || fd >= MAX_FDS) return;
  copy_path(fd_path[fd], PATH_SIZE, path);
  fd_read[fd] = 0;
}

/* The next definition of `name` after this library: libc's, or a
 * sanitizer's. Stored through a void* as POSIX allows for dlsym. */
#define REAL(name)                      \
  static __typeof__(name)* real_##name; \
  if (real_##name == NULL) *(void**)(&real_##name) = dlsym(RTLD_NEXT, #name)

/* What the "read" rule `r` (or none) does before the read itself, for
 * read and pread alike: 0 with errno set when the read is to fail; else 1,
 * the read shortened and delayed as the rule says. */
static int before_read(const struct rule* r, size_t* count) {
  if (r == NULL) return 1;
  if (r->err != 0) {
    errno = r->err;
    return 0;
  }
  if (r->short_count >= 0 && *count > (size_t)r->short_count) *count = (size_t)r->short_count;
  if (r->delay > 0) {
    struct timespec wait = {r->delay / 1000, (r->delay % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
  }
  return 1;
}

ssize_t read(int fd, void* buffer, size_t count) {
  REAL(read);
  const char* path = path_of_fd(fd);
  if (!before_read(fault_for(CALL_READ, fd, path), &count)) return -1;
  count = clamp_to_after(fd, path, count);
  ssize_t n = real_read(fd, buffer, count);
  if (n > 0 && fd >= 0 && fd < MAX_FDS) fd_read[fd] += (unsigned long long)n;
  if (n == 0 && count > 0) {
    struct rule* at_end = fault_matching(CALL_READ, fd, path, 1, -1);
    if (at_end != NULL && at_end->unlink != 0 && path != NULL) {
      unlink(path);
    } else if (at_end != NULL && at_end->rename[0] != '\0' && path != NULL) {
      rename(at_end->rename, path);
    } else if (at_end != NULL) {
      errno = at_end->err;
      return -1;
    }
  }
  return n;
}

/* A read at an offset, which threads use to read their own parts of one
 * file: a "read" rule's errno, short and delay apply; after and eof, which
 * follow the descriptor's own position, do not. */
static ssize_t fault_pread(ssize_t (*real)(int, void*, size_t, off64_t), int fd, void* buffer, size_t count,
                           off64_t offset) {
  if (!before_read(fault_for(CALL_READ, fd, path_of_fd(fd)), &count)) return -1;
  return real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  REAL(pread64);
  return fault_pread(real_pread64, fd, buffer, count, offset);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  REAL(pread64);
  return fault_pread(real_pread64, fd, buffer, count, offset);
}

ssize_t __read_chk(int fd, void* buffer, size_t count, size_t buffer_size) {
  (void)buffer_size;
  return read(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  REAL(write);
  struct rule* r = fault_for(CALL_WRITE, fd, path_of_fd(fd));
  if (r != NULL && r->err != 0) {
    errno = r->err;
    return -1;
  }
  if (r != NULL && r->short_count >= 0 && count > (size_t)r->short_count) {
    count = (size_t)r->short_count;
  }
  return real_write(fd, buffer, count);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  REAL(mmap);
  const char* path = path_of_fd(fd);
  const long mapped_length = length > (size_t)LONG_MAX ? LONG_MAX : (long)length;
  struct rule* r = fd >= 0 ? fault_matching(CALL_MMAP, fd, path, 0, mapped_length) : NULL;
  if (r != NULL && r->err != 0) {
    errno = r->err;
    return MAP_FAILED;
  }
  void* mapped = real_mmap(address, length, protection, flags, fd, offset);
  if (r != NULL && r->truncate >= 0 && mapped != MAP_FAILED && path != NULL) {
    const int saved = errno;
    if (truncate(path, (off_t)r->truncate) != 0) die("cannot truncate", path, strlen(path));
    errno = saved;
  }
  return mapped;
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) {
  return mmap(address, length, protection, flags, fd, (off_t)offset);
}

static int opened(int fd, const char* path) {
  if (fd >= 0) note_open(fd, path);
  return fd;
}

static mode_t mode_argument(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? va_arg(args, mode_t) : 0;
}

static int open_fault(const char* path) {
  struct rule* r = fault_for(CALL_OPEN, -1, path);
  if (r == NULL || r->err == 0) return 0;
  errno = r->err;
  return -1;
}

/* open, open64, openat and openat64 differ only in their names and in the
 * directory descriptor that the last two take first: `params` and `args`
 * are each one's parameter list and the call that passes it on. */
#define WRAP_OPEN(name, params, args)              \
  int name params {                                \
    REAL(name);                                    \
    va_list mode_list;                             \
    va_start(mode_list, flags);                    \
    mode_t mode = mode_argument(flags, mode_list); \
    va_end(mode_list);                             \
    if (open_fault(path) != 0) return -1;          \
    return opened(real_##name args, path);         \
  }

WRAP_OPEN(open, (const char* path, int flags, ...), (path, flags, mode))
WRAP_OPEN(open64, (const char* path, int flags, ...), (path, flags, mode))
WRAP_OPEN(openat, (int dirfd, const char* path, int flags, ...), (dirfd, path, flags, mode))
WRAP_OPEN(openat64, (int dirfd, const char* path, int flags, ...), (dirfd, path, flags, mode))

/* A stream that could not be opened: the failure its open or its
 * allocation would give. */
#define WRAP_FOPEN(name)                                 \
  FILE* name(const char* path, const char* mode) {       \
    REAL(name);                                          \
    if (open_fault(path) != 0) return NULL;              \
    FILE* stream = real_##name(path, mode);              \
    if (stream != NULL) note_open(fileno(stream), path); \
    return stream;                                       \
  }

WRAP_FOPEN(fopen)
WRAP_FOPEN(fopen64)

int close(int fd) {
  REAL(close);
  if (fd >= 0 && fd < MAX_FDS) fd_path[fd][0] = '\0';
  return real_close(fd);
}

static DIR* note_dir(DIR* dir, const char* path) {
  if (dir == NULL) return NULL;
  for (int i = 0; i < MAX_DIRS; ++i) {
    if (dirs[i].dir == NULL) {
      dirs[i].dir = dir;
      copy_path(dirs[i].path, PATH_SIZE, path);
      break;
    }
  }
  return dir;
}

DIR* opendir(const char* path) {
  REAL(opendir);
  return note_dir(real_opendir(path), path);
}

DIR* fdopendir(int fd) {
  REAL(fdopendir);
  return note_dir(real_fdopendir(fd), path_of_fd(fd));
}

int closedir(DIR* dir) {
  REAL(closedir);
  for (int i = 0; i < MAX_DIRS; ++i) {
    if (dirs[i].dir == dir) dirs[i].dir = NULL;
  }
  int fd = dirfd(dir); /* closed inside libc, not through close */
  if (fd >= 0 && fd < MAX_FDS) fd_path[fd][0] = '\0';
  return real_closedir(dir);
}

static int readdir_fault(DIR* dir) {
  const char* path = NULL;
  for (int i = 0; i < MAX_DIRS; ++i) {
    if (dir != NULL && dirs[i].dir == dir) path = dirs[i].path;
  }
  struct rule* r = fault_for(CALL_READDIR, -1, path);
  if (r == NULL || r->err == 0) return 0;
  errno = r->err;
  return -1;
}

struct dirent* readdir(DIR* dir) {
  REAL(readdir);
  return readdir_fault(dir) != 0 ? NULL : real_readdir(dir);
}

struct dirent64* readdir64(DIR* dir) {
  REAL(readdir64);
  return readdir_fault(dir) != 0 ? NULL : real_readdir64(dir);
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  REAL(linkat);
  struct rule* r = fault_for(CALL_LINKAT, -1, newpath);
  if (r != NULL && r->err != 0) {
    errno = r->err;
    return -1;
  }
  return real_linkat(olddirfd, oldpath, newdirfd, newpath, flags);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
  REAL(readlink);
  struct rule* r = fault_for(CALL_READLINK, -1, path);
  if (r != NULL && r->err != 0) {
    errno = r->err;
    return -1;
  }
  return real_readlink(path, buffer, size);
}

ssize_t __readlink_chk(const char* path, char* buffer, size_t size, size_t buffer_size) {
  (void)buffer_size;
  return readlink(path, buffer, size);
}

/* Descriptors above 2 that were open before main ran. */
static char open_at_start[MAX_FDS];

/* Calls `visit` with each descriptor now open, the listing's own aside. */
static void each_open_descriptor(void (*visit)(int fd, void* context), void* context) {
  REAL(opendir);
  REAL(readdir64);
  REAL(closedir);
  DIR* dir = real_opendir("/proc/self/fd");
  if (dir == NULL) return;
  int own = dirfd(dir);
  struct dirent64* entry;
  while ((entry = real_readdir64(dir)) != NULL) {
    if (entry->d_name[0] == '.') continue;
    int fd = atoi(entry->d_name);
    if (fd != own) visit(fd, context);
  }
  real_closedir(dir);
}

static void note_inherited(int fd, void* context) {
  (void)context;
  if (fd > 2 && fd < MAX_FDS) open_at_start[fd] = 1;
}

__attribute__((constructor)) static void note_inherited_descriptors(void) {
  if (getenv("NINESUM_FAULTS_FDS") != NULL) each_open_descriptor(note_inherited, NULL);
}

struct report {
  char text[4096];
  size_t used;
};

static void add_to_report(int fd, void* context) {
  struct report* report = context;
  if (fd >= 0 && fd < MAX_FDS && open_at_start[fd]) return;
  int n = snprintf(report->text + report->used, sizeof report->text - report->used, "%d\n", fd);
  if (n > 0 && (size_t)n < sizeof report->text - report->used) report->used += (size_t)n;
}

/* Lists the descriptors left open, for the tests that prove every file and
 * directory was closed. Runs after main has returned. */
__attribute__((destructor)) static void report_open_descriptors(void) {
  const char* path = getenv("NINESUM_FAULTS_FDS");
  if (path == NULL) return;
  REAL(open);
  REAL(write);
  REAL(close);
  static struct report report;
  each_open_descriptor(add_to_report, &report);
  int fd = real_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  real_write(fd, report.text, report.used);
  real_close(fd);
}
