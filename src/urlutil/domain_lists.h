// The built-in domain lists behind host classification. Entries are
// registrable domains or full host names, lower case, without leading or
// trailing dots; each also covers every host below it.
#pragma once

#include <array>
#include <string_view>

namespace urlutil {

// Ad-serving and tracking hosts, left out of history and suggestions.
inline constexpr auto kAdTrackerDomains = std::to_array<std::string_view>({
    // A search company's ad serving, syndication, ad services and tags.
    "doubleclick.net",
    "googlesyndication.com",
    "googleadservices.com",
    "googletagmanager.com",
    "googletagservices.com",
    // A social network's tracking script and pixel.
    "facebook.net",
    // Programmatic ad exchanges, supply- and demand-side platforms.
    "adnxs.com",
    "rubiconproject.com",
    "pubmatic.com",
    "openx.net",
    "casalemedia.com",
    "criteo.com",
    "adsrvr.org",
    // Content-recommendation networks.
    "taboola.com",
    "outbrain.com",
    // Audience measurement.
    "scorecardresearch.com",
    // Product analytics and visit replay.
    "mixpanel.com",
    "hotjar.com",
    // A photo-messaging app's tracking host (only this host, not the app).
    "tr.snapchat.com",
    // A data-management platform.
    "demdex.net",
});

// Hosts that protection must never interfere with: bot challenges,
// CAPTCHAs, sign-in, streaming and payments break without them.
inline constexpr auto kProtectionEssentialDomains = std::to_array<std::string_view>({
    // Cloudflare's bot challenge and main domains.
    "challenges.cloudflare.com",
    "cloudflare.com",
    "cloudflare.net",
    // CAPTCHA services and the static domain one of them loads from.
    "hcaptcha.com",
    "recaptcha.net",
    "gstatic.com",
    // A search company's web search and account sign-in (these hosts only,
    // not the whole domain).
    "www.google.com",
    "accounts.google.com",
    // A video-streaming service: web, API, video, images, static assets.
    "youtube.com",
    "youtubei.googleapis.com",
    "googlevideo.com",
    "ggpht.com",
    "ytimg.com",
    "youtube-nocookie.com",
    // A payment service: main, network and content-delivery domains.
    "stripe.com",
    "stripe.network",
    "stripecdn.com",
});

static_assert(kAdTrackerDomains.size() == 20);
static_assert(kProtectionEssentialDomains.size() == 17);

}  // namespace urlutil
