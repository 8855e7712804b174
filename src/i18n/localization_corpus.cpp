/*
 * Builds HTML test documents for page translation. make_localization_corpus writes a fixed header,
 * then for each text its standalone shapes and one near miss chosen by the text's index, then pads
 * with a seeded random mix of texts and markup fragments. make_page_like_document repeats card
 * sections with each key as heading, button text, title and placeholder until the size is reached.
 * Output depends only on the arguments.
 */
#include "i18n/localization_corpus.h"

#include <random>
#include <string_view>

namespace i18n {
namespace {

// Every standalone shape, nested and side by side.
void append_shapes(std::string& doc, const std::string& t) {
  // Covers ">t<" in the b element, "> t<" in the span, and title, placeholder and aria-label
  // values, with the span nested inside the titled div.
  doc += "<div title=\"" + t + "\"><span> " + t + "</span><b>" + t +
         "</b></div><input placeholder=\"" + t + "\" aria-label=\"" + t + "\">";
}

// Texts that look like a shape but are not one, and shapes in unusual places;
// one of them per text, in turn.
void append_near_miss(std::string& doc, const std::string& t, std::size_t turn) {
  // The index picks the case, so texts cycle through all eight; text 9, for instance, gets case 1
  // with x glued on each side.
  switch (turn % 8) {
    case 0:
      doc += "<p>  " + t + "</p><p>" + t + " </p>";
      break;
    case 1:
      doc += "<p>x" + t + "</p><p>" + t + "x</p>";
      break;
    case 2:
      doc += "<x title='" + t + "' placeholder=" + t + ">";
      break;
    case 3:
      doc += "<a subtitle=\"" + t + "\" data-placeholder=\"" + t + "\" aria-labelledby=\"" + t +
             "\">";
      break;
    case 4:
      doc += ">>" + t + "<" + t + "<";
      break;
    case 5:
      doc += "<script>const s = '<b>" + t + "</b>' + \"> " + t + "<\";</script>";
      break;
    case 6:
      doc += "<q title=\"title=\"" + t + "\" placeholder=\"" + t + ">\">" + t + "\"</q>";
      break;
    default:
      doc += "<i title=\"" + t + " \" placeholder=\" " + t + "\">";
      break;
  }
  doc += "\n";
}

}  // namespace

std::string make_localization_corpus(const std::vector<std::string>& texts, std::uint32_t seed,
                                     std::size_t min_bytes) {
  // The header holds the English root tag that localize_page rewrites; the fragments below can add
  // more copies of it later.
  std::string doc = "<!doctype html>\n<html lang=\"en\">\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    append_shapes(doc, texts[i]);
    append_near_miss(doc, texts[i], i);
  }
  static constexpr std::string_view kFragments[] = {"<",
                                                    ">",
                                                    "\"",
                                                    " ",
                                                    "> ",
                                                    "=",
                                                    "title=\"",
                                                    "placeholder=\"",
                                                    "aria-label=\"",
                                                    "<p>",
                                                    "</p>",
                                                    "<html lang=\"en\">"};
  // A fixed seed makes the random tail, and so the whole document, repeat for the same arguments.
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick_text(0, texts.size() - 1);
  std::uniform_int_distribution<std::size_t> pick_fragment(0, std::size(kFragments) - 1);
  while (doc.size() < min_bytes) {
    // Each step draws once to choose, with even odds, a whole text or one fragment; with no texts
    // only fragments are added and pick_text is never used.
    if (!texts.empty() && random() % 2 == 0) {
      doc += texts[pick_text(random)];
    } else {
      doc += kFragments[pick_fragment(random)];
    }
  }
  return doc;
}

std::string make_page_like_document(const std::vector<std::string>& keys, std::size_t min_bytes) {
  std::string doc =
      "<!doctype html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\" />"
      "<title>Orvanta History</title></head>\n<body>\n";
  std::size_t round = 0;
  while (doc.size() < min_bytes) {
    for (const std::string& key : keys) {
      // Stops mid-round once the size is reached; the closing tags appended afterwards make the
      // result a little longer than min_bytes.
      if (doc.size() >= min_bytes) break;
      doc += "<section class=\"card\" data-round=\"" + std::to_string(round) + "\">\n";
      doc += "  <h2>" + key + "</h2>\n  <button type=\"button\" title=\"" + key + "\"> " + key +
             "</button>\n";
      doc += "  <input type=\"search\" placeholder=\"" + key + "\" value=\"\" />\n";
      doc += "  <p class=\"hint\">Visited example.org " + std::to_string(round) +
             " times &middot; <a href=\"https://example.org/\">example.org</a></p>\n</section>\n";
    }
    ++round;
  }
  return doc + "</body>\n</html>\n";
}

}  // namespace i18n
