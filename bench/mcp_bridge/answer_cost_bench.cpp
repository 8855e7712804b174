// Processor time the bridge spends per MiB of answer, next to the floor of
// copying the same bytes through a pipe with cat, measured in the same run.
//
// Each run starts the bridge, makes calls one after another until 40 MiB
// have been answered, and waits for it to exit; the endpoint answers each with the same large
// tool result, as one JSON body or as one event of a chunked event stream
// (as the MCP SDK's server sends it). The bridge's own processor time
// (user + system, from wait4) minus that of the same run with tiny answers
// (start-up, threads, connections) is divided by the MiB written. The floor
// is cat moving the same bytes from one pipe to another, its start-up
// subtracted the same way. The figures are medians over the iterations, and
// the ratio of the fastest bridge run to the fastest cat run. Answers are either prose with a quote now and
// then, or a JSON document carried as text, the worst case for finding the
// end of a string: an escaped quote every few bytes.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "bridge_process.h"
#include "fake_endpoint.h"

extern char** environ;

namespace mcp_bridge::e2e {
namespace {

constexpr size_t kMiB = size_t{1} << 20;
// Every run moves this much, whatever the size of one answer.
constexpr size_t kMiBPerRun = 40;
constexpr size_t kChunkSize = 64 * 1024;

enum Framing { kJson = 0, kEventStream = 1 };
enum Content { kProse = 0, kEscapedJson = 1 };

// The text of a tool result of about `bytes` bytes, JSON-escaped.
std::string result_text(size_t bytes, Content content) {
  const std::string_view unit = content == kProse
                                    ? "The quick brown fox jumps over the \\\"lazy\\\" dog. "
                                    : "{\\\"k\\\":\\\"v\\\",\\\"n\\\":1},";
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) text.append(unit);
  return text;
}

std::string result_line(int id, std::string_view text) {
  // Key order as the MCP SDK writes a reply: result first, id last.
  return fmt::format(R"({{"result":{{"content":[{{"type":"text","text":"{}"}}]}},"jsonrpc":"2.0","id":{}}})",
                     text, id);
}

std::string chunked(std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / kChunkSize * 16 + 16);
  for (size_t at = 0; at < body.size(); at += kChunkSize) {
    const std::string_view chunk = body.substr(at, kChunkSize);
    out += fmt::format("{:x}\r\n", chunk.size());
    out.append(chunk);
    out += "\r\n";
  }
  out += "0\r\n\r\n";
  return out;
}

std::string answer(Framing framing, std::string_view line) {
  if (framing == kJson) {
    return http_reply("HTTP/1.1 200 OK", line, "Content-Type: application/json\r\n");
  }
  return http_reply("HTTP/1.1 200 OK", chunked(fmt::format("event: message\ndata: {}\n\n", line)),
                    "Content-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n");
}

std::chrono::microseconds usage_of(const rusage& usage) {
  const auto micros = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// cat's processor time for passing `bytes` through, pipe to pipe.
std::chrono::microseconds cat_cpu(std::string_view bytes) {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  char path[] = "/bin/cat";
  char* argv[] = {path, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  std::thread writer([&] {
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const ssize_t wrote = ::write(in[1], rest.data(), rest.size());
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) break;
      rest.remove_prefix(static_cast<size_t>(wrote));
    }
    ::close(in[1]);
  });
  std::vector<char> buffer(kMiB);
  while (::read(out[0], buffer.data(), buffer.size()) > 0) {
  }
  writer.join();
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return usage_of(usage);
}

// The bridge's processor time for `requests` requests answered by
// `endpoint`; fails unless every request got one line of `line_size` bytes.
std::chrono::microseconds bridge_cpu(const FakeEndpoint& endpoint, int requests,
                                     size_t line_size, benchmark::State& state) {
  // One call at a time, as a client waiting on each tool would make them.
  BridgeProcess bridge({endpoint.url(), "t"});
  for (int id = 1; id <= requests; ++id) {
    bridge.send(fmt::format(R"({{"jsonrpc":"2.0","id":{},"method":"tools/call"}})", id) + "\n");
    if (!bridge.wait_for_lines(static_cast<size_t>(id), std::chrono::seconds(60))) break;
  }
  const BridgeRun run = bridge.finish();
  const std::vector<std::string> lines = run.out_lines();
  // Ids take one or two digits.
  const bool whole = std::ranges::all_of(lines, [&](const std::string& line) {
    return line.size() >= line_size && line.size() <= line_size + 1;
  });
  if (run.exit_status != 0 || lines.size() != static_cast<size_t>(requests) || !whole) {
    state.SkipWithError("the bridge did not relay every answer");
  }
  return run.cpu;
}

double ms(std::chrono::microseconds t) { return static_cast<double>(t.count()) / 1000.0; }

void BM_AnswerCost(benchmark::State& state) {
  const auto framing = static_cast<Framing>(state.range(0));
  const size_t mib = static_cast<size_t>(state.range(1));
  const auto content = static_cast<Content>(state.range(2));
  const int requests = static_cast<int>(kMiBPerRun / mib);
  const std::string text = result_text(mib * kMiB, content);
  const std::string big_line = result_line(1, text);
  const std::string tiny_line = result_line(1, "x");

  // The same answer for every request: the bridge looks for id 1 only once
  // per answer, so the ids are rewritten to match.
  std::vector<std::string> big_answers;
  std::vector<std::string> tiny_answers;
  for (int id = 1; id <= requests; ++id) {
    big_answers.push_back(answer(framing, result_line(id, text)));
    tiny_answers.push_back(answer(framing, result_line(id, "x")));
  }
  const auto responder = [](const std::vector<std::string>& answers) {
    return [&answers](const ReceivedRequest& request) {
      const size_t at = request.body.find("\"id\":") + 5;
      const int id = std::atoi(request.body.c_str() + at);
      return CannedReply{answers[static_cast<size_t>(id - 1)]};
    };
  };
  auto big = FakeEndpoint::start(responder(big_answers));
  auto tiny = FakeEndpoint::start(responder(tiny_answers));
  if (!big || !tiny) return state.SkipWithError("no endpoint");

  std::string piped;
  for (int id = 1; id <= requests; ++id) piped += big_line + "\n";
  std::string tiny_piped;
  for (int id = 1; id <= requests; ++id) tiny_piped += tiny_line + "\n";
  const double moved_mib = static_cast<double>(piped.size()) / static_cast<double>(kMiB);

  std::vector<double> bridge_costs;
  std::vector<double> floor_costs;
  for (auto _ : state) {
    const auto bridge = bridge_cpu(**big, requests, big_line.size(), state) -
                        bridge_cpu(**tiny, requests, tiny_line.size(), state);
    const auto floor = cat_cpu(piped) - cat_cpu(tiny_piped);
    const double bridge_per_mib = ms(bridge) / moved_mib;
    const double floor_per_mib = std::max(ms(floor), 0.001) / moved_mib;
    state.SetIterationTime(bridge_per_mib / 1000.0);
    bridge_costs.push_back(bridge_per_mib);
    floor_costs.push_back(floor_per_mib);
  }
  std::ranges::sort(bridge_costs);
  std::ranges::sort(floor_costs);
  const double bridge = bridge_costs[bridge_costs.size() / 2];
  const double floor = floor_costs[floor_costs.size() / 2];
  state.counters["bridge_ms_per_MiB"] = bridge;
  state.counters["cat_ms_per_MiB"] = floor;
  state.counters["ratio"] = bridge / floor;
  // The machine is shared: the fastest runs are the least disturbed ones.
  state.counters["fastest_ratio"] = bridge_costs.front() / floor_costs.front();
}
BENCHMARK(BM_AnswerCost)
    ->ArgNames({"stream", "MiB", "escaped"})
    ->ArgsProduct({{kJson, kEventStream}, {1, 20}, {kProse, kEscapedJson}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace mcp_bridge::e2e
