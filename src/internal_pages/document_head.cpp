/*
 * Maps each internal page to a fixed doctype, title and Content-Security-Policy, then writes the
 * document head from them. page_head is a pure lookup; document_head calls it and appends the meta
 * elements, the title, the shared base sheet and the caller's page style in a fixed order.
 */
#include "internal_pages/document_head.h"

#include "internal_pages_templates.h"

namespace internal_pages {
namespace {

constexpr std::string_view kDoctype = "<!doctype html>";
// Allows only inline styles and scripts, and limits form submission and navigation to the orvanta:
// scheme.
constexpr std::string_view kPolicyWithForms =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "form-action orvanta:; navigate-to orvanta:;";
constexpr std::string_view kPolicyNavigating =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "navigate-to orvanta:;";
// Adds images from http, https, data and blob URLs, and fetches over http and https, on top of the
// inline-only base.
constexpr std::string_view kPolicyWithFavicons =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "img-src https: http: data: blob:; connect-src https: http:;";
constexpr std::string_view kPolicyScriptOnly =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline';";
constexpr std::string_view kPolicyVault =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:; "
    "form-action orvanta:; navigate-to orvanta:";

}  // namespace

PageHead page_head(Page page) {
  switch (page) {
    case Page::kConfiguration:
      return {kDoctype, "Orvanta Configuration", kPolicyWithForms};
    case Page::kPrivacy:
      return {kDoctype, "Privacy &amp; Protection", kPolicyNavigating};
    case Page::kHistory:
      return {kDoctype, "Orvanta History", kPolicyWithFavicons};
    case Page::kBookmarks:
      return {kDoctype, "Orvanta Bookmarks", kPolicyWithFavicons};
    case Page::kNetworkTools:
      return {kDoctype, "Orvanta Network Tools", kPolicyScriptOnly};
    case Page::kVault:
      return {"<!DOCTYPE html>", "Orvanta Vault", kPolicyVault};
  }
  // Reached only when `page` holds none of the listed enumerators; the page then gets an empty
  // title and the narrowest policy, which every other one extends.
  return {kDoctype, "", kPolicyScriptOnly};
}

std::string document_head(Page page, std::string_view page_style) {
  const PageHead head = page_head(page);
  std::string out;
  out += head.doctype;
  out += "\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n";
  out += "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\" />\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  // No policy holds a double quote, so each goes into the double-quoted attribute without
  // escaping.
  out += head.content_security_policy;
  out += "\" />\n<title>";
  out += head.title;
  out += "</title>\n<style>\n";
  out += templates::base_css();
  // Page rules come after the base sheet, so at equal specificity they override it.
  out += page_style;
  out += "</style>\n</head>\n";
  return out;
}

}  // namespace internal_pages
