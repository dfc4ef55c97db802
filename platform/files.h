// File-system services: the game directory (working directory), the per-user
// application-data folder and the few file operations the game needs. Writes
// that must never leave a half-written file go through writeFileAtomic.
#pragma once

#include "platform/file_ops.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::files {

namespace fs = std::filesystem;

// $XDG_DATA_HOME, else $HOME/.local/share, else the working directory; always
// an absolute path. A relative $XDG_DATA_HOME (or $HOME) is invalid and
// ignored; *note then says so, for the log. Resolve it before changing the
// working directory.
fs::path appDataFolder(std::string* note = nullptr);

bool exists(const fs::path& p);
bool isFile(const fs::path& p);
bool isFolder(const fs::path& p);
bool createFolders(const fs::path& p);
std::vector<std::string> list(const fs::path& folder);  // names, sorted
bool renameFile(const fs::path& from, const fs::path& to);
bool removeFile(const fs::path& p);

// The whole file, or nullopt (with the reason in *why) when it is not a
// regular file, cannot be read or is larger than maxBytes.
std::optional<std::string> readFile(const fs::path& p, std::size_t maxBytes = 256u << 20, std::string* why = nullptr);
// Lines without their CR/LF endings.
std::optional<std::vector<std::string>> readLines(const fs::path& p, std::size_t maxBytes = 16u << 20,
                                                  std::string* why = nullptr);

// Writes the bytes to a temporary file in the same folder, flushes it to the
// disk and renames it over the target: afterwards the target holds either the
// old or the new content, never a mixture or nothing. False on any failure
// (the old file is then untouched; errno tells what failed). Every system
// call goes through ops.
bool writeFileAtomic(const fs::path& target, std::string_view bytes, FileOps& ops = FileOps::system());

// True for the name of writeFileAtomic's temporary file exactly:
// "." + target name + ".tmp." + process id + "." + 16 hexadecimal digits.
bool isAtomicWriteLeftover(std::string_view fileName);
// Removes the temporary files that writes killed midway left in the folder
// (not in its subfolders): only regular files whose name is exactly such a
// leftover and whose process is no longer running. Returns their names.
std::vector<std::string> sweepAtomicWriteLeftovers(const fs::path& folder);

}  // namespace qm::files
