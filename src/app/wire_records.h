// The JSON form of the records the service answers with, each described once
// as {key, member} rows in its declared order: to_json builds the value and
// the list pages stream their rows from the same rows.
#pragma once

#include <tuple>

#include "content_blocking/rules.h"
#include "data/bookmarks.h"
#include "history/suggestions.h"
#include "history/visits.h"
#include "rpc/json.h"
#include "rpc/record_members.h"

namespace app::wire {

inline constexpr std::tuple kHistoryEntry{
    rpc::member("id", &history::HistoryEntry::id),
    rpc::member("url", &history::HistoryEntry::url),
    rpc::member("title", &history::HistoryEntry::title),
    rpc::member("visited_at", &history::HistoryEntry::visited_at),
    rpc::member("workspace_id", &history::HistoryEntry::workspace_id),
    rpc::member("workspace_name", &history::HistoryEntry::workspace_name),
    rpc::member("host", &history::HistoryEntry::host),
};

inline constexpr std::tuple kBookmarkListItem{
    rpc::member("id", &data::BookmarkListItem::id),
    rpc::member("workspace_id", &data::BookmarkListItem::workspace_id),
    rpc::member("workspace_name", &data::BookmarkListItem::workspace_name),
    rpc::member("url", &data::BookmarkListItem::url),
    rpc::member("title", &data::BookmarkListItem::title),
    rpc::member("created_at", &data::BookmarkListItem::created_at),
};

inline constexpr std::tuple kOmniboxSuggestion{
    rpc::member("url", &history::OmniboxSuggestion::url),
    rpc::member("title", &history::OmniboxSuggestion::title),
    rpc::member("kind", &history::OmniboxSuggestion::kind),
};

// A rule without exceptions has no `excluded_domains` member.
inline constexpr std::tuple kContentBlockRule{
    rpc::member("url_filter", &content_blocking::ContentBlockRule::url_filter),
    rpc::member_unless_empty("excluded_domains", &content_blocking::ContentBlockRule::excluded_domains),
    rpc::member("category", &content_blocking::ContentBlockRule::category),
};

inline rpc::Json to_json(const history::HistoryEntry& e) { return rpc::record_json(e, kHistoryEntry); }
inline rpc::Json to_json(const data::BookmarkListItem& b) { return rpc::record_json(b, kBookmarkListItem); }
inline rpc::Json to_json(const history::OmniboxSuggestion& s) { return rpc::record_json(s, kOmniboxSuggestion); }
inline rpc::Json to_json(const content_blocking::ContentBlockRule& r) { return rpc::record_json(r, kContentBlockRule); }

}  // namespace app::wire
