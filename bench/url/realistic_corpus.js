// A fixed corpus of realistic URLs (what a browser history and address bar
// see): mostly https pages with paths, queries and fragments, plus IDN
// hosts, IP addresses, ports, upper-case and odd spellings. Seeded, so every
// run measures the same inputs.
'use strict';

const { prng } = require('../../tests/url/corpus');

const HOSTS = [
  'www.example.com', 'en.wikipedia.org', 'github.com', 'www.youtube.com', 'mail.google.com',
  'docs.python.org', 'stackoverflow.com', 'www.amazon.de', 'www.bbc.co.uk', 'news.ycombinator.com',
  'developer.mozilla.org', 'www.reddit.com', 'accounts.google.com', 'cdn.jsdelivr.net',
  'api.example.org', 'shop.example.net', 'blog.example.io', 'static.example.com',
  'WWW.Example.COM', 'bücher.de', 'münchen.example', '例え.jp', 'пример.рф',
  'localhost:3000', '127.0.0.1:8080', '192.168.1.1', '[::1]:11434', 'example.com:443',
];
const WORDS = ['wiki', 'Main_Page', 'search', 'watch', 'questions', 'dp', 'news', 'articles', 'en-US',
  'docs', 'Web', 'API', 'URL', 'issues', 'pull', '1234', 'products', 'item', 'user', 'settings',
  'index.html', 'a%20b', 'caf%C3%A9', 'über', '2026', '12', 'long-article-title-with-many-words'];
const PARAMS = ['q', 'id', 'page', 'v', 'utm_source', 'utm_medium', 'utm_campaign', 'ref', 'sort',
  'lang', 'fbclid', 'gclid', 's', 'tab', 'sessionid'];
const VALUES = ['1', 'abc', 'hello+world', 'caf%C3%A9', 'x y', 'newsletter', 'twitter', 'desc',
  'en', '42', 'IwAR0abcdefghijklmnop', 'a%26b', ''];

function buildCorpus(size = 10000, seed = 1213) {
  const random = prng(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const urls = [];
  for (let i = 0; i < size; ++i) {
    const r = random();
    if (r < 0.01) { urls.push(pick(['about:blank', 'mailto:someone@example.com', 'data:text/plain,hello', 'file:///Users/me/Documents/report.pdf'])); continue; }
    let url = (r < 0.85 ? 'https' : r < 0.97 ? 'http' : 'HTTPS') + '://' + pick(HOSTS);
    const depth = Math.floor(random() * 5);
    for (let d = 0; d < depth; ++d) url += '/' + pick(WORDS);
    if (depth === 0 || random() < 0.3) url += '/';
    if (random() < 0.55) {
      const n = 1 + Math.floor(random() * 4);
      const pairs = [];
      for (let k = 0; k < n; ++k) pairs.push(pick(PARAMS) + '=' + pick(VALUES));
      url += '?' + pairs.join('&');
    }
    if (random() < 0.15) url += '#' + pick(['top', 'section-2', 'comments', 'L10-L20', '']);
    urls.push(url);
  }
  return urls;
}

module.exports = { buildCorpus };
