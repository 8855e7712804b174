// Documents for testing and measuring page translation: every given text in
// every shape the translator looks at, and near misses around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace i18n {

// Every text of `texts` in each standalone shape (tag text, tag text after
// one space, placeholder and title values), nested in and next to other
// shapes, and in one near miss taken in turn (extra spaces, prefixes, single
// quotes, other attributes ending in "title", markup strings of a script),
// followed by a seeded random mix of texts and markup fragments until the
// document is at least `min_bytes` long. The same arguments give the same
// document.
std::string make_localization_corpus(const std::vector<std::string>& texts, std::uint32_t seed,
                                     std::size_t min_bytes);

// A page-like document of at least `min_bytes` bytes that shows each of
// `keys` many times, mostly in the shapes real pages use (headings, buttons,
// placeholders, tooltips), between ordinary untranslated markup.
std::string make_page_like_document(const std::vector<std::string>& keys, std::size_t min_bytes);

}  // namespace i18n
