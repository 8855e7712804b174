/*
 * Checks document_head's exact text for every page: its start, up to the base sheet's first rule,
 * and the page style placed last. A second test checks the properties the shared style sheet must
 * declare.
 */
#include "internal_pages/document_head.h"

#include <gtest/gtest.h>

namespace {

using internal_pages::Page;

TEST(DocumentHeadTest, WritesEachPagesDoctypeTitleAndPolicy) {
  struct Case {
    Page page;
    std::string_view doctype, title, policy;
  };
  // Each expected policy is spelled out in full here, so changing a policy constant fails this
  // test until the table is updated too.
  const Case cases[] = {
      {Page::kConfiguration, "<!doctype html>", "Orvanta Configuration",
       "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; form-action "
       "orvanta:; navigate-to orvanta:;"},
      {Page::kPrivacy, "<!doctype html>", "Privacy &amp; Protection",
       "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; navigate-to "
       "orvanta:;"},
      {Page::kHistory, "<!doctype html>", "Orvanta History",
       "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src https: "
       "http: data: blob:; connect-src https: http:;"},
      {Page::kBookmarks, "<!doctype html>", "Orvanta Bookmarks",
       "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src https: "
       "http: data: blob:; connect-src https: http:;"},
      {Page::kNetworkTools, "<!doctype html>", "Orvanta Network Tools",
       "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline';"},
      {Page::kVault, "<!DOCTYPE html>", "Orvanta Vault",
       "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:; "
       "form-action orvanta:; navigate-to orvanta:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string head = internal_pages::document_head(c.page, ".page{}\n");
    // The expected start reaches into the base sheet's opening `:root {` line, so the shared style
    // must begin with that rule.
    const std::string start =
        std::string(c.doctype) +
        "\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\" />\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
        std::string(c.policy) + "\" />\n<title>" + std::string(c.title) +
        "</title>\n<style>\n:root {\n";
    // On failure, prints the head up to 40 characters past the expected start's length, to show
    // where the texts part.
    EXPECT_TRUE(head.starts_with(start)) << head.substr(0, start.size() + 40);
    // The `.page{}\n` passed as page style must be the last text before `</style>`.
    EXPECT_TRUE(head.ends_with(".page{}\n</style>\n</head>\n"));
  }
}

TEST(DocumentHeadTest, StyleFollowsTheSystemAppearanceWithTheSharedFonts) {
  const std::string head = internal_pages::document_head(Page::kHistory, "");
  const std::size_t root = head.find(":root {");
  const std::size_t root_end = head.find('}', root);
  ASSERT_NE(root, std::string::npos);
  // The rule is cut at its first `}`, so the colour scheme, font stack and `--bg` variable must
  // all be declared directly in the `:root` block.
  const std::string rule = head.substr(root, root_end - root);
  EXPECT_NE(rule.find("color-scheme: light dark;"), std::string::npos);
  EXPECT_NE(
      rule.find("font-family: Inter, -apple-system, BlinkMacSystemFont, \"Segoe UI\", sans-serif;"),
      std::string::npos);
  EXPECT_NE(rule.find("--bg:"), std::string::npos);
  // The dark-mode media query may sit anywhere in the head.
  EXPECT_NE(head.find("@media (prefers-color-scheme: dark)"), std::string::npos);
}

}  // namespace
