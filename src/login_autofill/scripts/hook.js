// Login autofill hook: installed once per page by the shell. Reports the
// page's login forms, password focus and login submissions to the shell
// through its bridge object. Never throws into the page.
(function () {
  'use strict';

  // The global through which the shell's web view offers the bridge object;
  // its invoke(command, args) returns a promise.
  var BRIDGE_GLOBAL = '__orvantaShell';

  try {
    if (window.__orvantaAutofillHook) return;
    window.__orvantaAutofillHook = true;
  } catch (e) {
    return;
  }

  // @insert form_scan.js

  function labelOf(el) {
    var text = labelElementText(el);
    if (text !== null) return text;
    return attr(el, 'aria-label') || attr(el, 'placeholder') || attr(el, 'name') || '';
  }

  function logFailure(error) {
    try {
      console.warn('[Orvanta] login autofill invoke failed:', error);
    } catch (e) {}
  }

  function send(event) {
    var bridge = window[BRIDGE_GLOBAL];
    if (!bridge || typeof bridge.invoke !== 'function') return;
    try {
      var pending = bridge.invoke('login_autofill_event', { event: event });
      if (pending && typeof pending.then === 'function') pending.then(null, logFailure);
    } catch (error) {
      logFailure(error);
    }
  }

  function notify(kind, extra) {
    try {
      var forms = findLoginForms();
      if (kind !== 'login_submit' && forms.length === 0) return;
      var event = {
        kind: kind,
        origin: String(location.origin || ''),
        host: String(location.hostname || ''),
        pageUrl: String(location.href || ''),
        pageTitle: String(document.title || ''),
        forms: forms
      };
      for (var key in extra) {
        if (Object.prototype.hasOwnProperty.call(extra, key)) event[key] = extra[key];
      }
      send(event);
    } catch (e) {}
  }

  // The user name of a submitted form: an input whose autocomplete names a
  // user name or whose name names a user or login; else the last email
  // input; else the first text-like input.
  function submittedUserName(form) {
    var inputs = form.getElementsByTagName('input');
    var chosen = null;
    for (var i = 0; i < inputs.length; i++) {
      var el = inputs[i];
      var type = inputType(el);
      if (type === 'hidden' || type === 'password' || type === 'submit') continue;
      if (!chosen) chosen = el;
      var ac = lower(attr(el, 'autocomplete'));
      var name = lower(attr(el, 'name'));
      if (ac.indexOf('username') >= 0 || name.indexOf('user') >= 0 || name.indexOf('login') >= 0) {
        chosen = el;
        break;
      }
      if (ac.indexOf('email') >= 0 || type === 'email') chosen = el;
    }
    return chosen && chosen.value != null ? String(chosen.value) : '';
  }

  function onSubmit(ev) {
    try {
      var form = ev.target;
      if (!form || form.tagName !== 'FORM') return;
      var passwords = passwordInputs(form);
      if (passwords.length === 0) return;
      notify('login_submit', {
        username: submittedUserName(form),
        password: passwords[0].value == null ? '' : String(passwords[0].value),
        formAction: formAction(form)
      });
    } catch (e) {}
  }

  function onFocusIn(ev) {
    try {
      if (isPasswordInput(ev.target)) notify('password_focus', {});
    } catch (e) {}
  }

  // Reports login forms once the document has been quiet for 800 ms after a
  // burst of changes, if it then holds a password input.
  function observeDomChanges() {
    try {
      if (!document.documentElement) return;
      var quietTimer = null;
      new MutationObserver(function () {
        if (quietTimer !== null) clearTimeout(quietTimer);
        quietTimer = setTimeout(function () {
          quietTimer = null;
          try {
            if (passwordInputs(document).length > 0) notify('login_forms', {});
          } catch (e) {}
        }, 800);
      }).observe(document.documentElement, { childList: true, subtree: true });
    } catch (e) {}
  }

  function scheduleForms() {
    setTimeout(function () {
      notify('login_forms', {});
    }, 600);
  }

  try {
    document.addEventListener('focusin', onFocusIn, true);
    document.addEventListener('submit', onSubmit, true);
    window.addEventListener('load', scheduleForms);
    window.addEventListener('pageshow', scheduleForms);
    if (typeof MutationObserver === 'function') {
      // Injected at document start, the hook may run before the document
      // element exists; it then watches from the moment the document is
      // parsed.
      if (document.documentElement) {
        observeDomChanges();
      } else {
        document.addEventListener('DOMContentLoaded', observeDomChanges);
      }
    }
  } catch (e) {}
})();
