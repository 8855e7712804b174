// Login form probe: an expression whose value describes the page's login
// forms (an event of kind "login_forms"), or null when there are none. Sets
// no globals and never throws into the page.
(function () {
  'use strict';
  try {
    // @insert form_scan.js

    var NOT_A_USER_INPUT = ['password', 'hidden', 'submit', 'button', 'checkbox', 'radio'];
    var MAX_CONTAINER_LEVELS = 6;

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

    var hasUserInput = function (node) {
      var inputs = node.getElementsByTagName('input');
      for (var i = 0; i < inputs.length; i++) {
        if (NOT_A_USER_INPUT.indexOf(inputType(inputs[i])) < 0) return true;
      }
      return false;
    };

    // The element that holds a form-less password input and its user-name
    // input: the nearest ancestor (at most six levels up, below the body)
    // that contains another text-like input; else the body.
    var loginContainer = function (input) {
      var node = input.parentElement;
      for (var level = 0; level < MAX_CONTAINER_LEVELS && node && node !== document.body; level++) {
        if (hasUserInput(node)) return node;
        node = node.parentElement;
      }
      return document.body;
    };

    var records = findLoginForms();

    var used = [];
    var loose = passwordInputs(document);
    for (var p = 0; p < loose.length; p++) {
      var password = loose[p];
      if (password.closest('form')) continue;
      var container = loginContainer(password);
      if (!container || used.indexOf(container) >= 0) continue;
      used.push(container);
      var fields = fillableInputs(container).map(describe);
      var hasPassword = fields.some(function (d) {
        return lower(d.type) === 'password';
      });
      if (!hasPassword) fields.push(describe(password));
      records.push({ formId: '', action: '', fields: fields });
    }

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
