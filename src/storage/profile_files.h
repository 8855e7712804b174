// Who may read the profile: its directory and database files are the
// owner's alone, as they hold history, settings and the vault's material
// for offline password guessing.
#pragma once

#include <filesystem>

namespace storage {

// Prepares the place of the database file `db_path` before it is opened:
// creates missing parent directories, the last one (the profile directory)
// with mode 0700; creates a missing database file empty with mode 0600, so
// that SQLite gives its write-ahead log and shared-memory files the same
// mode; and takes group and other permissions away from the directory and
// from an existing database, -wal and -shm file that has any. Failures are
// ignored: opening the database reports what matters. Does nothing for an
// in-memory database or a URI name.
void secure_profile_files(const std::filesystem::path& db_path);

}  // namespace storage
