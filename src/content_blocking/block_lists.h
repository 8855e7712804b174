// The built-in sources of the content-blocking rules, fixed at build time.
// Every name is lower case, without leading or trailing dots, and matches its
// host and every host below it. Keep each group in place: the rules come out
// in this order.
#pragma once

#include <array>
#include <string_view>

namespace content_blocking {

// Ad and tracker domains, blocked with category "ads".
inline constexpr auto kBlockedDomains = std::to_array<std::string_view>({
    // A search company's advertising, tag management and analytics.
    "doubleclick.net",
    "googlesyndication.com",
    "googleadservices.com",
    "googletagmanager.com",
    "googletagservices.com",
    "google-analytics.com",
    "app-measurement.com",
    "adservice.google.com",
    // Social networks' and short-video and photo apps' pixels and analytics.
    "connect.facebook.net",
    "ads-twitter.com",
    "analytics.tiktok.com",
    "tr.snapchat.com",
    "ct.pinterest.com",
    // Ad exchanges, supply- and demand-side platforms, ad verification and
    // content recommendation.
    "adnxs.com",
    "rubiconproject.com",
    "pubmatic.com",
    "openx.net",
    "casalemedia.com",
    "criteo.com",
    "adsrvr.org",
    "amazon-adsystem.com",
    "smartadserver.com",
    "sharethrough.com",
    "3lift.com",
    "yieldmo.com",
    "media.net",
    "bidswitch.net",
    "contextweb.com",
    "adform.net",
    "teads.tv",
    "sonobi.com",
    "gumgum.com",
    "lijit.com",
    "doubleverify.com",
    "adsafeprotected.com",
    "taboola.com",
    "outbrain.com",
    // Audience measurement.
    "scorecardresearch.com",
    "imrworldwide.com",
    // Analytics, heat maps and visit replay.
    "hotjar.com",
    "mixpanel.com",
    "fullstory.com",
    "mouseflow.com",
    "crazyegg.com",
    "amplitude.com",
    // Two other search engines' and a software company's analytics.
    "mc.yandex.ru",
    "hm.baidu.com",
    "clarity.ms",
    // Social-sharing widgets.
    "sharethis.com",
    "addtoany.com",
    // A marketing suite's data management and analytics.
    "demdex.net",
    "omtrdc.net",
    "2o7.net",
    "adobedtm.com",
    // Mobile attribution.
    "appsflyer.com",
    "adjust.com",
    "branch.io",
    // An application-performance-monitoring agent and its data domain.
    "js-agent.newrelic.com",
    "nr-data.net",
    // A marketing-automation tracking host.
    "track.hubspot.com",
});

// Browser-fingerprinting scripts, blocked with category "fingerprint" only
// when fingerprint blocking is on: a commercial service's two domains and an
// open-source library's CDN.
inline constexpr auto kFingerprintingDomains = std::to_array<std::string_view>({
    "fpjs.io",
    "fpcdn.io",
    "openfpcdn.io",
});

// Ad paths on domains that must otherwise stay reachable, blocked with
// category "ads".
struct BlockedPath {
  std::string_view domain;
  std::string_view path;  // begins with "/"
};
inline constexpr auto kBlockedPaths = std::to_array<BlockedPath>({
    {"google.com", "/pagead/"},
    {"t.co", "/i/adsct"},
    {"yandex.ru", "/ads/"},
});

static_assert(kBlockedDomains.size() == 60);
static_assert(kFingerprintingDomains.size() == 3);
static_assert(kBlockedPaths.size() == 3);

}  // namespace content_blocking
