// Login form probe: an expression whose value describes the page's login
// forms (an event of kind "login_forms"), or null when there are none. Sets
// no globals and never throws into the page.
(function () {
  'use strict';
  try {
    // Labels as people write them: a label for the id, an enclosing label,
    // the first cell of the table row, a label-like element just before it,
    // then the element's own attributes.
    var labelOf = function (el) {
      var text = labelElementText(el);
      if (text !== null) return text;
      var row = el.closest('tr');
      if (row) {
        var cell = row.querySelector('th, td.label, td:first-child');
        if (cell) return trimmedText(cell);
      }
      var before = el.previousElementSibling;
      if (before && ['LABEL', 'SPAN', 'TD', 'TH'].indexOf(before.tagName) >= 0) return trimmedText(before);
      return attr(el, 'aria-label') || attr(el, 'placeholder') || attr(el, 'name') || attr(el, 'id') || '';
    };

    // @insert form_scan.js

    var records = findLoginForms();
    if (records.length === 0) return null;
    return {
      kind: 'login_forms',
      origin: String(location.origin || ''),
      host: String(location.hostname || ''),
      pageUrl: String(location.href || ''),
      pageTitle: String(document.title || ''),
      forms: records
    };
  } catch (e) {
    return null;
  }
})()
