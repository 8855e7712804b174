// The service's one state object: the data directory, the profile database
// behind its lock, and the vault session. Created once at start-up and
// borrowed by every command handler for the length of one call.
#pragma once

#include <filesystem>
#include <memory>

#include "base/guarded.h"
#include "base/result.h"
#include "rpc/json_fwd.h"
#include "storage/database.h"
#include "vault/session.h"

namespace app {

class Core {
 public:
  // Opens (creating and migrating as needed) <data_dir>/orvanta.db. The error
  // reads "open database: " followed by SQLite's message.
  static Result<std::unique_ptr<Core>> open(std::filesystem::path data_dir);

  Core(std::filesystem::path data_dir, storage::Database db);

  const std::filesystem::path& data_dir() const { return data_dir_; }
  base::Guarded<storage::Database>& db() { return db_; }
  vault::VaultSession& vault() { return vault_; }

 private:
  std::filesystem::path data_dir_;
  base::Guarded<storage::Database> db_;
  vault::VaultSession vault_;
};

// Runs `f(storage::Database&)` under the database lock; a poisoned lock fails
// with "database lock poisoned".
template <class F>
auto with_db(Core& core, F&& f) -> decltype(f(std::declval<storage::Database&>())) {
  auto lease = core.db().lock();
  if (!lease) return fail(std::move(lease).error());
  return f(**lease);
}

}  // namespace app
