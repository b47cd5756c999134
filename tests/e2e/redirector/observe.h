#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What a user, or an administrator, can see of a redirector from outside.
namespace test {

// The target that `user` reads, or the name of the error, such as "ENOENT".
std::string ReadLinkAs(uid_t user, const std::filesystem::path& link);

// The names that `user` is shown, in their order, or the name of the error.
std::vector<std::string> ListAs(uid_t user, const std::filesystem::path& folder);

// The lines of the mount table that belong to redirectors.
std::vector<std::string> RedirectorMounts();

// Waits until a redirector answers at `mountpoint`. False if none does.
[[nodiscard]] bool Serves(const std::filesystem::path& mountpoint = "/corvane");

// The value of a line, such as "Uid", in the status of the process or thread `id`.
std::string StatusOf(pid_t id, std::string_view field);

// The real, effective, saved and file-system uid of each thread, separated by tabs.
std::vector<std::string> UidsOfThreads(pid_t pid);

// The zero-terminated texts in a file of /proc/PID, such as "cmdline".
std::vector<std::string> TextsOf(pid_t pid, std::string_view file);

}  // namespace test
