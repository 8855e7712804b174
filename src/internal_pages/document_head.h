// The head every internal page starts with: doctype, root element, charset,
// viewport, Content-Security-Policy, title and the shared style sheet.
#pragma once

#include <string>
#include <string_view>

namespace internal_pages {

enum class Page {
  kConfiguration,
  kPrivacy,
  kHistory,
  kBookmarks,
  kNetworkTools,
  kVault,
};

struct PageHead {
  std::string_view doctype;                  // "<!doctype html>"; the vault's is upper-case
  std::string_view title;                    // markup text, entities included
  std::string_view content_security_policy;  // the meta element's content
};

// The fixed head texts of `page`.
PageHead page_head(Page page);

// The document from its doctype to `</head>`, then `<body>` follows:
//
//   <!doctype html>
//   <html lang="en">
//   <head>
//   <meta charset="utf-8" />
//   <meta name="viewport" content="width=device-width,initial-scale=1" />
//   <meta http-equiv="Content-Security-Policy" content="…" />
//   <title>…</title>
//   <style>
//   (the shared base.css: colour scheme, font stack, colour variables)
//   (page_style)
//   </style>
//   </head>
//
// The root element is always exactly `<html lang="en">`, which page
// translation rewrites for the interface language.
std::string document_head(Page page, std::string_view page_style);

}  // namespace internal_pages
