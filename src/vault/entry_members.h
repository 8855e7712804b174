// The members of a stored vault entry and of its fields, in their declared
// (stored) order: the one list that the decoder, the encoder, the sorted
// writer and the fast reader all work from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rpc/record.h"
#include "vault/entry.h"
#include "vault/entry_view.h"

namespace vault::members {

enum class Type { kText, kFields, kTextList };

struct EntryMember {
  std::string_view name;
  Type type;
  bool required = true;
  std::string VaultEntry::*text = nullptr;                 // Type::kText
  std::vector<VaultField> VaultEntry::*fields = nullptr;   // Type::kFields
  std::vector<std::string> VaultEntry::*list = nullptr;    // Type::kTextList
  EntryText EntryView::*view_text = nullptr;                // where a view keeps a text member
  std::vector<EntryText> EntryView::*view_list = nullptr;   // where a view keeps a list member
};

struct FieldMember {
  std::string_view name;
  std::string VaultField::*text;
  bool required = true;
  std::string_view when_absent = {};  // the value of an absent optional member
  bool viewed = false;                // kept by a view (the label)
};

inline constexpr std::array kEntry{
    EntryMember{.name = "id", .type = Type::kText, .text = &VaultEntry::id, .view_text = &EntryView::id},
    EntryMember{.name = "title", .type = Type::kText, .text = &VaultEntry::title, .view_text = &EntryView::title},
    EntryMember{.name = "site_url", .type = Type::kText, .text = &VaultEntry::site_url,
                .view_text = &EntryView::site_url},
    EntryMember{.name = "fields", .type = Type::kFields, .fields = &VaultEntry::fields},
    EntryMember{.name = "notes", .type = Type::kText, .required = false, .text = &VaultEntry::notes},
    EntryMember{.name = "related_urls", .type = Type::kTextList, .required = false, .list = &VaultEntry::related_urls,
                .view_list = &EntryView::related_urls},
    EntryMember{.name = "created_at", .type = Type::kText, .text = &VaultEntry::created_at},
    EntryMember{.name = "updated_at", .type = Type::kText, .text = &VaultEntry::updated_at,
                .view_text = &EntryView::updated_at},
};

inline constexpr std::array kField{
    FieldMember{.name = "id", .text = &VaultField::id},
    FieldMember{.name = "label", .text = &VaultField::label, .viewed = true},
    FieldMember{.name = "value", .text = &VaultField::value},
    FieldMember{.name = "kind", .text = &VaultField::kind, .required = false, .when_absent = "text"},
};

// The members as the record reader takes them.
template <class Member, std::size_t N>
constexpr std::array<rpc::Field, N> record_fields(const std::array<Member, N>& members) {
  std::array<rpc::Field, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = rpc::Field{members[i].name, members[i].required};
  return out;
}

// The member indices in ascending byte order of their names.
template <class Member, std::size_t N>
constexpr std::array<std::size_t, N> sorted_by_name(const std::array<Member, N>& members) {
  std::array<std::size_t, N> order{};
  for (std::size_t i = 0; i < N; ++i) order[i] = i;
  for (std::size_t i = 1; i < N; ++i) {
    for (std::size_t j = i; j > 0 && members[order[j]].name < members[order[j - 1]].name; --j) {
      std::swap(order[j], order[j - 1]);
    }
  }
  return order;
}

// One bit per member (1 << index); the bits of the required ones.
template <class Member, std::size_t N>
constexpr unsigned required_bits(const std::array<Member, N>& members) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (members[i].required) bits |= 1u << i;
  }
  return bits;
}

}  // namespace vault::members
