#include "url/host.h"

#include <unicode/uidna.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "base/text.h"
#include "url/ipv4.h"
#include "url/ipv6.h"
#include "url/percent_encoding.h"

namespace url {
namespace {

constexpr std::string_view kForbiddenHostCodePoints{"\0\t\n\r #/:<>?@[\\]^|", 17};

// Forbidden domain code points, as a byte set; bytes of non-ASCII code
// points are in every PercentEncodeSet, so test those separately.
constexpr PercentEncodeSet kForbiddenDomainSet = kC0ControlSet.with(kForbiddenHostCodePoints).with("%");

bool is_forbidden_domain_byte(unsigned char c) { return c < 0x80 && kForbiddenDomainSet.contains(c); }

bool is_ascii(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The ICU UTS #46 processor, created once and shared read-only (ICU allows
// concurrent use of one UIDNA).
const UIDNA* uts46() {
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* created = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
            UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status);
    return U_SUCCESS(status) ? created : nullptr;
  }();
  return idna;
}

// Errors ICU always reports but the URL Standard's settings switch off:
// CheckHyphens and VerifyDnsLength are false.
constexpr std::uint32_t kIgnoredIdnaErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

struct IdnaOverride {
  char32_t code_point;
  std::string_view mapping;  // UTF-8; empty when the code point is ignored
};

// ICU maps with the IDNA data of its own Unicode version; these rows bring
// the code points whose mapping changed since then up to date (for example
// U+1E9E now maps to U+00DF, not "ss", and Georgian capitals to their small
// letters). Newly assigned code points stay unknown to ICU and fail.
constexpr IdnaOverride kIdnaOverrides[] = {
#include "url/idna_overrides.inc"
};
static_assert(std::ranges::is_sorted(kIdnaOverrides, {}, &IdnaOverride::code_point));

// `domain` (valid UTF-8) with the override mappings applied.
std::string apply_idna_overrides(std::string_view domain) {
  std::string out;
  out.reserve(domain.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(domain.data());
  const auto length = static_cast<int32_t>(domain.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    const auto* row = std::ranges::lower_bound(kIdnaOverrides, static_cast<char32_t>(c), {},
                                               &IdnaOverride::code_point);
    if (row != std::end(kIdnaOverrides) && row->code_point == static_cast<char32_t>(c)) {
      out += row->mapping;
    } else {
      out.append(domain.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
  }
  return out;
}

Result<std::string> uts46_to_ascii(std::string_view original) {
  const std::string domain = apply_idna_overrides(original);
  const UIDNA* idna = uts46();
  if (idna == nullptr) return fail("IDNA processor unavailable");
  std::string out(domain.size() * 4 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uidna_nameToASCII_UTF8(
        idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
        static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return fail("IDNA processing failed");
    if ((info.errors & ~kIgnoredIdnaErrors) != 0) return fail("invalid international domain name");
    out.resize(static_cast<size_t>(length));
    return out;
  }
  return fail("IDNA processing failed");
}

Result<std::string> parse_opaque_host(std::string_view input) {
  if (input.find_first_of(kForbiddenHostCodePoints) != std::string_view::npos) {
    return fail("forbidden code point in host");
  }
  return percent_encode(input, kC0ControlSet);
}

// The ASCII case of domain_to_ascii, in one pass: lower-case and check.
Result<std::string> ascii_domain_to_ascii(std::string_view domain) {
  std::string out(domain);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_forbidden_domain_byte(byte)) return fail("forbidden code point in host");
    c = base::ascii_lower(c);
  }
  if (out.empty()) return fail("empty host");
  return out;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  // ASCII input skips UTS #46: the URL Standard lower-cases it and does not
  // validate "xn--" labels, so "xn--a" stays as it is.
  if (is_ascii(domain)) return ascii_domain_to_ascii(domain);
  auto result = uts46_to_ascii(domain);
  if (!result) return result;
  if (result->empty()) return fail("empty host");
  if (std::ranges::any_of(*result, [](char c) {
        return is_forbidden_domain_byte(static_cast<unsigned char>(c));
      })) {
    return fail("forbidden code point in host");
  }
  return result;
}

// URL Standard, "host parser".
Result<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return fail("unclosed IPv6 address");
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail(std::move(address.error()));
    // Built with += : GCC 12 warns falsely (-Wrestrict, GCC bug 105329) on
    // "[" + std::string + "]".
    std::string out = "[";
    out += serialize_ipv6(*address);
    out += ']';
    return out;
  }
  if (is_opaque) return parse_opaque_host(input);
  // Most hosts are plain ASCII with nothing to decode; skip the copies then.
  const bool plain = std::ranges::none_of(input, [](char c) {
    return c == '%' || static_cast<unsigned char>(c) >= 0x80;
  });
  auto ascii = plain ? ascii_domain_to_ascii(input)
                     : domain_to_ascii(base::to_utf8_lossy(percent_decode(input)));
  if (!ascii) return ascii;
  if (!ends_in_number(*ascii)) return ascii;
  auto ipv4 = parse_ipv4(*ascii);
  if (!ipv4) return fail(std::move(ipv4.error()));
  return serialize_ipv4(*ipv4);
}

Result<void> check_idna_data() {
  const auto ascii = uts46_to_ascii("B\xc3\xbc" "cher.example");
  if (!ascii) return fail("ICU's host name data is missing: " + ascii.error());
  if (*ascii != "xn--bcher-kva.example") return fail("ICU's host name data maps names wrongly");
  return {};
}

}  // namespace url
