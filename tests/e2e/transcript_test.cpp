// Runs every transcript in tests/e2e/transcripts against the real executable
// on a fresh profile. Transcript lines:
//   # comment                 (blank lines are ignored too)
//   > TEXT                    send TEXT and a line feed; {{name}} is replaced by a bound value
//   >> TEXT                   send TEXT as is, after C escapes (\n \r \t \\ \xHH); no line feed added
//   < TEXT                    the next output line must match TEXT; {{name}} binds what stands
//                             there on first use (up to the next literal text) and must repeat
//                             it later; {{*}} matches anything
//   ! sql STATEMENTS          run SQL on the profile database (the service keeps running)
//   ! query SQL => TEXT       the first row of SQL, columns joined by '|', must equal TEXT
//   ! restart                 end input, expect exit 0 and no more output, start again
// At the end, input is closed and the service must exit 0 without further output.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "process.h"

namespace e2e {
namespace {

std::filesystem::path transcripts_dir() {
  return std::filesystem::path(ORVANTA_SOURCE_DIR) / "tests/e2e/transcripts";
}

std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x':
        out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
        i += 2;
        break;
      default: out += c;
    }
  }
  return out;
}

// A pattern line split at its placeholders: literal text, or a wildcard
// that matches any text (and binds it to the name at `capture`, if any).
struct Piece {
  std::string literal;
  bool wildcard = false;
  int capture = -1;
};

// Whether `pieces[i..]` match all of `text`; each wildcard takes the
// shortest text that lets the rest match. Recursion is one level per piece.
bool match_pieces(const std::vector<Piece>& pieces, std::size_t i, std::string_view text,
                  std::vector<std::string_view>& captures) {
  if (i == pieces.size()) return text.empty();
  const Piece& piece = pieces[i];
  if (!piece.wildcard) {
    return text.starts_with(piece.literal) &&
           match_pieces(pieces, i + 1, text.substr(piece.literal.size()), captures);
  }
  for (std::size_t n = 0; n <= text.size(); ++n) {
    if (piece.capture >= 0) captures[static_cast<std::size_t>(piece.capture)] = text.substr(0, n);
    if (match_pieces(pieces, i + 1, text.substr(n), captures)) return true;
  }
  return false;
}

class Session {
 public:
  explicit Session(std::string name) : name_(std::move(name)) { start(); }

  void start() {
    process_ = std::make_unique<Process>(service_binary(),
                                         std::vector<std::string>{"--data-dir", dir_.path().string()});
    const auto ready = process_->read_line();
    ASSERT_TRUE(ready) << "no core-ready line";
    EXPECT_EQ(*ready, R"({"event":"core-ready","payload":{"dataDir":")" + dir_.path().string() +
                          R"(","schema":7}})");
  }

  void finish() {
    process_->close_input();
    EXPECT_EQ(process_->read_rest(), "") << "unexpected output at end of " << name_;
    EXPECT_EQ(process_->wait(), 0);
  }

  void send(const std::string& text) { ASSERT_TRUE(process_->write(substitute(text))); }

  void expect(const std::string& pattern, int line_no) {
    const auto got = process_->read_line();
    ASSERT_TRUE(got) << name_ << ":" << line_no << ": no output line, expected " << pattern;
    std::vector<std::string> names;
    std::vector<Piece> pieces;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
      const auto open = pattern.find("{{", pos);
      const auto close = open == std::string::npos ? std::string::npos : pattern.find("}}", open);
      if (close == std::string::npos) {
        pieces.push_back({pattern.substr(pos)});
        break;
      }
      pieces.push_back({pattern.substr(pos, open - pos)});
      const std::string name = pattern.substr(open + 2, close - open - 2);
      if (name == "*") {
        pieces.push_back({"", true});
      } else if (const auto it = bound_.find(name); it != bound_.end()) {
        pieces.push_back({it->second});
      } else {
        pieces.push_back({"", true, static_cast<int>(names.size())});
        names.push_back(name);
      }
      pos = close + 2;
    }
    std::vector<std::string_view> captures(names.size());
    ASSERT_TRUE(match_pieces(pieces, 0, *got, captures))
        << name_ << ":" << line_no << "\n  expected: " << pattern << "\n  got:      " << *got;
    for (std::size_t i = 0; i < names.size(); ++i) bound_[names[i]] = std::string(captures[i]);
  }

  void sql(const std::string& statements, int line_no) {
    sqlite3* db = nullptr;
    sqlite3_open((dir_.path() / "orvanta.db").c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, substitute(statements).c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << name_ << ":" << line_no << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  void query(const std::string& line, int line_no) {
    const auto arrow = line.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << name_ << ":" << line_no << ": query needs ' => '";
    sqlite3* db = nullptr;
    sqlite3_open((dir_.path() / "orvanta.db").c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    std::string got = "<no row>";
    if (sqlite3_prepare_v2(db, substitute(line.substr(0, arrow)).c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      got = std::string("<error: ") + sqlite3_errmsg(db) + ">";
    } else if (sqlite3_step(stmt) == SQLITE_ROW) {
      got.clear();
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        if (i > 0) got += '|';
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        got += text ? text : "NULL";
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(got, substitute(line.substr(arrow + 4))) << name_ << ":" << line_no;
  }

  void restart() {
    finish();
    start();
  }

 private:
  std::string substitute(std::string text) const {
    for (const auto& [name, value] : bound_) {
      const std::string token = "{{" + name + "}}";
      for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
    }
    return text;
  }

  std::string name_;
  TempDir dir_;
  std::unique_ptr<Process> process_;
  std::map<std::string, std::string> bound_;
};

class TranscriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TranscriptTest, Matches) {
  const auto path = transcripts_dir() / GetParam();
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  Session session(GetParam());
  if (HasFatalFailure()) return;
  std::string line;
  for (int line_no = 1; std::getline(in, line); ++line_no) {
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with(">> ")) {
      session.send(unescape(line.substr(3)));
    } else if (line.starts_with("> ")) {
      session.send(line.substr(2) + "\n");
    } else if (line.starts_with("< ")) {
      session.expect(line.substr(2), line_no);
    } else if (line.starts_with("! sql ")) {
      session.sql(line.substr(6), line_no);
    } else if (line.starts_with("! query ")) {
      session.query(line.substr(8), line_no);
    } else if (line == "! restart") {
      session.restart();
    } else {
      FAIL() << GetParam() << ":" << line_no << ": unknown transcript line: " << line;
    }
    if (HasFatalFailure()) return;
  }
  session.finish();
}

std::vector<std::string> transcript_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(transcripts_dir())) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - 4);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Transcripts, TranscriptTest, ::testing::ValuesIn(transcript_names()), test_name);

}  // namespace
}  // namespace e2e
