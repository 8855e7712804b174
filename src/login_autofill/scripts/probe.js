// Login form probe: an expression whose value describes the page's login
// forms (an event of kind "login_forms"), or null when there are none. Sets
// no globals and never throws into the page.
(function () {
  'use strict';
  try {
    var SKIPPED_TYPES = ['hidden', 'submit', 'button', 'image', 'reset'];
    var NOT_A_USER_INPUT = ['password', 'hidden', 'submit', 'button', 'checkbox', 'radio'];
    var MAX_CONTAINER_LEVELS = 6;

    var lower = function (text) {
      return String(text == null ? '' : text).toLowerCase();
    };
    var attr = function (el, name) {
      var value = el.getAttribute(name);
      return value == null ? '' : String(value);
    };
    var inputType = function (el) {
      return lower(el.type || 'text');
    };
    var trimmedText = function (el) {
      return String(el.textContent || '').trim();
    };

    var fillableInputs = function (container) {
      var all = container.querySelectorAll('input, select, textarea');
      var out = [];
      for (var i = 0; i < all.length; i++) {
        var el = all[i];
        if (el.tagName === 'INPUT' && SKIPPED_TYPES.indexOf(inputType(el)) >= 0) continue;
        out.push(el);
      }
      return out;
    };

    var passwordInputs = function (container) {
      var inputs = container.getElementsByTagName('input');
      var out = [];
      for (var i = 0; i < inputs.length; i++) {
        if (inputType(inputs[i]) === 'password') out.push(inputs[i]);
      }
      return out;
    };

    // Labels as people write them: a label for the id, an enclosing label,
    // the first cell of the table row, a label-like element just before it,
    // then the element's own attributes.
    var labelOf = function (el) {
      var id = attr(el, 'id');
      if (id) {
        try {
          var byFor = document.querySelector('label[for="' + id.replace(/"/g, '') + '"]');
          if (byFor) return trimmedText(byFor);
        } catch (e) {}
      }
      var enclosing = el.closest('label');
      if (enclosing) return trimmedText(enclosing);
      var row = el.closest('tr');
      if (row) {
        var cell = row.querySelector('th, td.label, td:first-child');
        if (cell) return trimmedText(cell);
      }
      var before = el.previousElementSibling;
      if (before && ['LABEL', 'SPAN', 'TD', 'TH'].indexOf(before.tagName) >= 0) return trimmedText(before);
      return attr(el, 'aria-label') || attr(el, 'placeholder') || attr(el, 'name') || id || '';
    };

    var describe = function (el) {
      var type = el.tagName === 'INPUT' ? (el.type || 'text') : el.tagName === 'TEXTAREA' ? 'textarea' : 'select';
      return {
        id: attr(el, 'id'),
        name: attr(el, 'name'),
        type: String(type),
        autocomplete: attr(el, 'autocomplete'),
        label: labelOf(el),
        value: el.value == null ? '' : String(el.value)
      };
    };

    var formAction = function (form) {
      try {
        var getter = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'action').get;
        return String(getter.call(form) || '');
      } catch (e) {
        return '';
      }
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

    var records = [];
    var seen = Object.create(null);
    var forms = document.getElementsByTagName('form');
    for (var f = 0; f < forms.length; f++) {
      var form = forms[f];
      if (passwordInputs(form).length === 0) continue;
      var record = { formId: attr(form, 'id'), action: formAction(form), fields: [] };
      var key = record.formId + '|' + record.action;
      if (seen[key]) continue;
      seen[key] = true;
      record.fields = fillableInputs(form).map(describe);
      records.push(record);
    }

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
