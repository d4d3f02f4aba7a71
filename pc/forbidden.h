// Forced into every source of the game code (see cmake/hal.cmake). Files, time, randomness,
// the environment and other programs are reached through pc/pc.h only, so every DOS name goes
// through the one resolver, every wait through the layer's clock, and every file that replaces
// another through the layer's safe writing (pc::SafeFile), never a temporary of the host's. The host headers come
// first, so their own declarations stay intact; after them the host calls turn into errors.
// Names that are also ordinary method names here (open, read, clock, rand, remove...) cannot
// be macros; cmake/seamcheck.sh catches those in the built archives.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <dirent.h>
#include <spawn.h>

#define fopen(...) use_pc_dosFopen_instead_of_fopen
#define freopen(...) use_pc_dosFopen_instead_of_freopen
#define fdopen(...) forbidden_fdopen
#define popen(...) forbidden_popen
#define getenv(...) forbidden_getenv_settings_come_from_pc
#define secure_getenv(...) forbidden_secure_getenv
#define setenv(...) forbidden_setenv
#define putenv(...) forbidden_putenv
#define system(...) forbidden_system_use_pc_spawn
#define fork(...) forbidden_fork_use_pc_spawn
#define vfork(...) forbidden_vfork
#define execv(...) forbidden_exec
#define execve(...) forbidden_exec
#define execvp(...) forbidden_exec
#define execl(...) forbidden_exec
#define execlp(...) forbidden_exec
#define execle(...) forbidden_exec
#define posix_spawn(...) forbidden_posix_spawn
#define posix_spawnp(...) forbidden_posix_spawnp
#define gettimeofday(...) forbidden_gettimeofday_use_pc_clock
#define clock_gettime(...) forbidden_clock_gettime_use_pc_clock
#define opendir(...) forbidden_opendir
#define mkdir(...) forbidden_mkdir_no_program_creates_directories
#define chdir(...) forbidden_chdir_the_data_directory_is_a_pc_setting
#define getcwd(...) forbidden_getcwd_the_data_directory_is_a_pc_setting
#define tmpfile(...) forbidden_tmpfile_use_pc_SafeFile
#define tmpnam(...) forbidden_tmpnam_use_pc_SafeFile
#define mkstemp(...) forbidden_mkstemp_use_pc_SafeFile
