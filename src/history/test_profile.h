// A migrated profile database in a temporary directory, with helpers that
// add history and bookmark rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/time.h"
#include "storage/database.h"
#include "storage/test_support.h"

namespace history::testing {

class TestProfile : public storage::testing::TestProfile {
 public:
  // Inserts a history row with the given time text (and title).
  void add_visit(std::string_view url, std::string_view visited_at, std::string_view title = "");
  void add_bookmark(std::string_view url, std::string_view title, std::string_view created_at);
  std::int64_t visit_count();
};

// A fixed instant, "2026-03-10T12:00:00+00:00", and that plus an offset.
base::SystemTime fixed_now();
base::SystemTime at(std::chrono::nanoseconds offset_from_fixed_now);

}  // namespace history::testing
