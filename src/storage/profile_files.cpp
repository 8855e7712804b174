/*
 * Makes the profile directory and database files owner-only before SQLite opens them.
 * secure_profile_files creates the profile directory and an empty database file, then
 * restrict_to_owner clears the group and other bits on each of these paths that exists.
 */
#include "storage/profile_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <system_error>

#include "base/unique_fd.h"

namespace storage {
namespace {

constexpr mode_t kGroupAndOther = S_IRWXG | S_IRWXO;

// Takes group and other permissions away from `path` when it has any.
void restrict_to_owner(const std::filesystem::path& path) {
  struct stat st {};
  // A path that lstat cannot read is left alone, and so is a symlink.
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
  if ((st.st_mode & kGroupAndOther) == 0) return;
  ::chmod(path.c_str(), st.st_mode & 07777 & ~kGroupAndOther);
}

}  // namespace

void secure_profile_files(const std::filesystem::path& db_path) {
  const std::string db = db_path.string();
  if (db.empty() || db == ":memory:" || db.starts_with("file:")) return;
  if (db_path.has_parent_path()) {
    const std::filesystem::path dir = db_path.parent_path();
    std::error_code ignored;
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ignored);
    ::mkdir(dir.c_str(), 0700);
    restrict_to_owner(dir);
  }
  // O_EXCL leaves an existing database untouched; UniqueFd closes the new descriptor at once.
  const base::UniqueFd created(::open(db_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  for (const std::string& path : std::array{db, db + "-wal", db + "-shm"}) restrict_to_owner(path);
}

}  // namespace storage
