/*
 * Generates a deterministic synthetic browsing profile: a fixed list of host names, then visits
 * and bookmarks built from random paths and titles, all drawn from one mt19937_64 seeded from the
 * shape. generate_profile builds the hosts, then calls insert_visits and insert_bookmarks in that
 * order inside one transaction, so every random draw depends on the draws before it and reordering
 * any call changes every later row. open_generated_profile fills a profile only when its visit
 * table is empty, so a stored profile is reused whatever shape is passed. typed_words and
 * typo_words supply index-aligned query lists for the benchmarks and tests.
 */
#include "profile_generator.h"
#include "storage/migrations.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace history::bench {
namespace {

constexpr std::array<std::string_view, 20> kPopularHosts{
    "github.com",         "stackoverflow.com", "en.wikipedia.org", "news.ycombinator.com", "www.youtube.com",
    "mail.example.org",   "docs.python.org",   "www.reddit.com",   "developer.mozilla.org", "www.nytimes.com",
    "maps.example.net",   "www.amazon.com",    "twitter.com",      "www.bbc.co.uk",         "crates.io",
    "www.rust-lang.org",  "arxiv.org",         "www.theguardian.com", "calendar.example.org", "translate.example.com"};

constexpr std::array<std::string_view, 20> kTyped{
    "github",   "stackoverflow", "wikipedia", "ycombinator", "youtube",  "python",   "reddit",
    "mozilla",  "nytimes",       "amazon",    "twitter",     "guardian", "crates",   "rust-lang",
    "arxiv",    "calendar",      "translate", "bbc",         "docs",     "news"};

constexpr std::array<std::string_view, 48> kSyllables{
    "ka", "lo", "mi", "ne", "ru", "ta", "vo", "zen", "bar", "cor", "dex", "fin", "gal", "hub", "ion", "jet",
    "kin", "lux", "mar", "nov", "orb", "pix", "qua", "ren", "sol", "tek", "uni", "vex", "wav", "xen", "yor",
    "zap", "al", "be", "ci", "do", "el", "fa", "gu", "hi", "io", "ju", "ke", "la", "mo", "nu", "op", "pe"};

constexpr std::array<std::string_view, 6> kTlds{"com", "org", "net", "io", "de", "co.uk"};

constexpr std::array<std::string_view, 40> kWords{
    "news",    "article", "search",  "login",   "settings", "profile", "issues",  "pull",    "release", "docs",
    "guide",   "tutorial", "video",  "watch",   "story",    "comments", "archive", "2024",    "review",  "product",
    "cart",    "checkout", "weather", "sports", "science",  "world",   "travel",  "recipes", "music",   "photos",
    "library", "reference", "api",    "blog",   "forum",    "question", "answer",  "index",   "about",   "help"};

constexpr std::array<std::string_view, 6> kQueryTails{
    "", "", "?utm_source=newsletter&utm_medium=email", "?id={}", "?page={}&ref=home", "#section-{}"};

using Rng = std::mt19937_64;

std::string pick_host(Rng& rng, int i) {
  if (i < static_cast<int>(kPopularHosts.size())) return std::string(kPopularHosts[static_cast<std::size_t>(i)]);
  std::uniform_int_distribution<std::size_t> syl(0, kSyllables.size() - 1);
  std::uniform_int_distribution<std::size_t> tld(0, kTlds.size() - 1);
  std::string name;
  const int parts = 2 + static_cast<int>(rng() % 2);
  for (int p = 0; p < parts; ++p) name += kSyllables[syl(rng)];
  const bool www = rng() % 3 == 0;
  return fmt::format("{}{}{}.{}", www ? "www." : "", name, i, kTlds[tld(rng)]);
}

// Builds one to three "/word" segments, adds "-N" (N below 10,000) half the time, then one of six
// tails; two tails are empty.
std::string make_path(Rng& rng) {
  std::uniform_int_distribution<std::size_t> word(0, kWords.size() - 1);
  std::string path;
  const int depth = 1 + static_cast<int>(rng() % 3);
  for (int d = 0; d < depth; ++d) {
    path += '/';
    path += kWords[word(rng)];
  }
  if (rng() % 2 == 0) path += fmt::format("-{}", rng() % 10'000);
  const std::string_view tail = kQueryTails[rng() % kQueryTails.size()];
  // The number below 1000 fills the tail's placeholder; fmt ignores it for tails without one, but
  // rng() is drawn either way, which keeps the sequence of draws fixed.
  return path + fmt::format(fmt::runtime(tail), rng() % 1000);
}

std::string make_title(Rng& rng, std::string_view host) {
  std::uniform_int_distribution<std::size_t> word(0, kWords.size() - 1);
  std::string title(kWords[word(rng)]);
  title[0] = static_cast<char>(title[0] - 'a' + 'A');
  return fmt::format("{} {} - {}", title, kWords[word(rng)], host);
}

// Hosts ranked by popularity: visits to the host of rank r weigh 1/(r+1).
std::discrete_distribution<int> host_popularity(int hosts) {
  std::vector<double> weights;
  for (int r = 0; r < hosts; ++r) weights.push_back(1.0 / (r + 1));
  return std::discrete_distribution<int>(weights.begin(), weights.end());
}

Result<void> insert_visits(storage::Database& db, const ProfileShape& shape, const std::vector<std::string>& hosts,
                           base::SystemTime now, Rng& rng) {
  auto popularity = host_popularity(shape.hosts);
  // shape.days must be at least 1: the modulo below divides by this span, which for 365 days is
  // 31,536,000,000 ms.
  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::days{shape.days});
  std::vector<std::int64_t> offsets_ms;
  for (int i = 0; i < shape.visits; ++i) offsets_ms.push_back(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(span.count())));
  std::ranges::sort(offsets_ms, std::greater<>());  // oldest first, as a browser would write them
  auto stmt = db.prepare(
      "INSERT INTO browsing_history (id, url, title, visited_at, workspace_id) VALUES (?1, ?2, ?3, ?4, NULL)");
  if (!stmt) return fail(std::move(stmt).error());
  for (int i = 0; i < shape.visits; ++i) {
    const std::string& host = hosts[static_cast<std::size_t>(popularity(rng))];
    const std::string url = fmt::format("{}://{}{}", rng() % 10 == 0 ? "http" : "https", host, make_path(rng));
    // Subtracting offset + 1 ms puts every visit strictly before now; ids "visit-i" follow
    // insertion order, so visit-0 is the oldest.
    const auto when = now - std::chrono::milliseconds{offsets_ms[static_cast<std::size_t>(i)] + 1};
    stmt->bind(1, std::string_view(fmt::format("visit-{}", i)))
        .bind(2, std::string_view(url))
        .bind(3, std::string_view(make_title(rng, host)))
        .bind(4, std::string_view(base::format_rfc3339(when)));
    // Returns on the first failing row without rolling back; generate_profile owns the transaction
    // and rolls it back.
    if (auto ok = stmt->run(); !ok) return ok;
    // Reset lets the one prepared statement be bound again for the next row.
    stmt->reset();
  }
  return {};
}

Result<void> insert_bookmarks(storage::Database& db, const ProfileShape& shape,
                              const std::vector<std::string>& hosts, base::SystemTime now, Rng& rng) {
  // Bookmarks pick hosts uniformly, unlike visits, and need at least one host for this range.
  std::uniform_int_distribution<std::size_t> any_host(0, hosts.size() - 1);
  auto stmt = db.prepare(
      "INSERT INTO bookmarks (id, workspace_id, url, title, created_at) VALUES (?1, NULL, ?2, ?3, ?4)");
  if (!stmt) return fail(std::move(stmt).error());
  for (int i = 0; i < shape.bookmarks; ++i) {
    const std::string& host = hosts[any_host(rng)];
    // Creation times fall within three years (86,400 s × 3 × 365) before now, to whole seconds.
    const auto when = now - std::chrono::seconds{static_cast<std::int64_t>(rng() % (86'400ull * 3 * 365))};
    stmt->bind(1, std::string_view(fmt::format("bookmark-{}", i)))
        .bind(2, std::string_view(fmt::format("https://{}{}", host, make_path(rng))))
        .bind(3, std::string_view(make_title(rng, host)))
        .bind(4, std::string_view(base::format_rfc3339(when)));
    if (auto ok = stmt->run(); !ok) return ok;
    stmt->reset();
  }
  return {};
}

}  // namespace

// Requires shape.hosts of at least 1, since hosts.back() below needs a last element.
Result<void> generate_profile(storage::Database& db, const ProfileShape& shape, base::SystemTime now) {
  Rng rng(shape.seed);
  std::vector<std::string> hosts;
  for (int i = 0; i < shape.hosts; ++i) hosts.push_back(pick_host(rng, i));
  // A few tracker hosts among the visited ones, as real profiles have.
  hosts.back() = "stats.doubleclick.net";
  // One transaction keeps the tens of thousands of inserts from each committing separately and
  // leaves an empty profile if any insert fails.
  if (auto ok = db.exec("BEGIN"); !ok) return ok;
  auto ok = insert_visits(db, shape, hosts, now, rng);
  if (ok) ok = insert_bookmarks(db, shape, hosts, now, rng);
  if (!ok) {
    (void)db.exec("ROLLBACK");
    return ok;
  }
  return db.exec("COMMIT");
}

Result<storage::Database> open_generated_profile(const std::filesystem::path& dir, const ProfileShape& shape) {
  auto db = storage::open_profile(dir / "orvanta.db");
  if (!db) return fail(std::move(db).error());
  bool empty = false;
  {
    // The block ends the counting statement before any generation writes to the file.
    auto count = db->prepare("SELECT count(*) FROM browsing_history");
    if (!count) return fail(std::move(count).error());
    auto row = count->step();
    if (!row) return fail(std::move(row).error());
    empty = count->integer(0) == 0;
  }
  // A file that already holds visits is returned as is, even if it was generated with another
  // shape or seed.
  if (empty) {
    if (auto ok = generate_profile(*db, shape, std::chrono::system_clock::now()); !ok) return fail(ok.error());
  }
  return db;
}

const std::vector<std::string>& typed_words() {
  // Built once on first call; C++ guarantees the function-local static is initialised once even
  // with concurrent callers.
  static const std::vector<std::string> kWordsTyped(kTyped.begin(), kTyped.end());
  return kWordsTyped;
}

const std::vector<std::string>& typo_words() {
  // Entry i is a transposition typo of typed_words()[i], e.g. "github" and "githbu".
  static const std::vector<std::string> kTypos{
      "githbu", "stackoverflwo", "wikpiedia", "ycombniator", "yuotube", "pyhton",   "redidt",
      "mozlila", "nytiems",      "amazno",    "twitetr",     "gaurdian", "cartes",  "rsut-lang",
      "arixv",  "calnedar",      "tarnslate", "bcb",         "dcos",     "nwes"};
  return kTypos;
}

}  // namespace history::bench
