// Texts that a translated page may show exactly as the English page does:
// names (of the product, protocols, services, languages), sample inputs,
// and the user's own data from the test profile. Everything else a page
// shows in another language must differ from its English source.

// Shown the same in every language.
export const NAMES = [
  // Product, services and protocols.
  "Orvanta", "WHOIS", "PING", "ClamAV", "URL", "DuckDuckGo", "Google", "Bing", "Cloudflare", "Quad9",
  "Google Public DNS", "Groq", "Ollama", "OpenAI", "Mistral", "Claude", "Anthropic",
  // Sample inputs and addresses.
  "Cloudflare (1.1.1.1)", "Quad9 (9.9.9.9)", "Google (8.8.8.8)",
  // Theme names.
  "Orvanta Park", "Silver Linen", "Emerald Canopy", "Midnight Lagoon", "Sakura Drift", "Desert Mirage", "Arctic Glass",
  "Volcanic Ember", "Neon Dusk", "Moss Cathedral", "Golden Hour", "Ocean Veil", "Lavender Haze", "Obsidian Rain",
  "Rainbow Prism",
  // Model names the configuration page suggests.
  "openai/gpt-oss-120b", "gpt-4.1-mini", "claude-sonnet-5-5", "mistral-small-latest",
  "example.com", "8.8.8.8", "orvanta://manifest", "https://", "http://127.0.0.1:11434", "Ctrl+Shift+N",
  // Language self-names on the language buttons.
  "English", "Español", "Français", "Deutsch", "Italiano", "Português (Brasil)", "日本語", "한국어", "简体中文",
  "繁體中文", "Русский", "العربية", "हिन्दी", "Nederlands", "Polski", "Türkçe", "ไทย", "Bahasa Indonesia",
  "Tiếng Việt",
];

// Data of the test profile: titles, addresses, workspaces, tool output and
// the reasons the blocker gives for a blocked request.
export const USER_DATA = [/^Article \d+$/, /\.example\b/, "not an address", "Research", "llama3.2", /^gemini-/,
  "1.4.1", "Domain: x", "64 bytes", "ad", "tracker", "malware", "fingerprint", "strict"];

// Words that are the same in a language as in English, by language.
export const SAME_WORD = {
  de: ["Domain", /^Domains: \d+$/, "Malware", /^April \d{4}$/],
  es: ["Malware", "General"],
  fr: ["Configuration", "Strict"],
  it: ["Malware", "Privacy"],
  nl: ["Malware"],
  "pt-BR": ["Malware", /^Sites: \d+$/],
  id: ["Malware", "Domain", /^April \d{4}$/],
};

export function allowed(lang, text) {
  const matches = (entry) => (typeof entry === "string" ? entry === text : entry.test(text));
  return NAMES.includes(text) || USER_DATA.some(matches) || (SAME_WORD[lang] ?? []).some(matches);
}
