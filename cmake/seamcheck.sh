#!/bin/sh
# Fails the build when an archive of game code calls the host around the machine layer.
set -u
lib="$1"
bad=$(nm -u --format=posix "$lib" 2>/dev/null | awk '{print $1}' | sort -u | grep -E \
  '^(fopen|fopen64|freopen|freopen64|fdopen|open|open64|openat|openat64|creat|creat64|access|faccessat|stat|stat64|lstat|lstat64|fstatat|fstatat64|__xstat|__xstat64|opendir|readdir|readdir64|mkdir|rmdir|unlink|remove|rename|getenv|secure_getenv|setenv|putenv|system|popen|fork|vfork|execv|execve|execvp|execl|execlp|execle|posix_spawn|posix_spawnp|clock|time|gettimeofday|clock_gettime|rand|srand|random|srandom|rand_r|sleep|usleep|nanosleep|chdir|fchdir|getcwd|get_current_dir_name|tmpfile|tmpfile64|tmpnam|tmpnam_r|tempnam|mkstemp|mkstemp64|mkostemp|mkdtemp)$|basic_ifstream|basic_ofstream|basic_fstream|filesystem|steady_clock|system_clock|high_resolution_clock|random_device|this_thread')
if [ -n "$bad" ]; then
  echo "$lib: game code calls the host directly; go through pc/pc.h instead:" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
exit 0
