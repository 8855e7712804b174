// A direct reader for the stored form of vault entries. Listing decrypts and
// decodes every row, so the common case skips building a JSON tree.
#pragma once

#include <string_view>

#include "vault/entry.h"

namespace vault {

// Reads `text` into `out` when it is a JSON object of the VaultEntry members
// only (any order, any white space, every string escape), each member at most
// once and of its plain type. Returns false, leaving `out` unspecified, for
// anything else, valid or not (array form, unknown members, nulls, errors):
// the caller then decodes with the full reader, which gives the same entry or
// the error. Whenever this returns true, `out` equals what decode_entry would
// give.
bool read_entry_fast(std::string_view text, VaultEntry& out);

// Decodes `inside`, the inside of a JSON string (no quotation marks) that the
// reader has checked, into `out`.
void unescape_json_text(std::string_view inside, std::string& out);

}  // namespace vault
