// Login autofill hook: installed once per page by the shell, at document
// start. Reports the page's login forms, password focus and login
// submissions to the shell through its bridge object. Never throws into the
// page.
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

  // The bridge is taken into this closure and the global removed before any
  // page script runs: a page that could reach it could report a login form
  // or a submission in another site's name. Reflect.apply is kept for the
  // same reason: a page may replace Function.prototype.call to catch the
  // function it is called on.
  var callFunction = Reflect.apply;
  var bridge = null;
  var invoke = null;
  try {
    bridge = window[BRIDGE_GLOBAL];
    invoke = bridge && typeof bridge.invoke === 'function' ? bridge.invoke : null;
    delete window[BRIDGE_GLOBAL];
    if (window[BRIDGE_GLOBAL] !== undefined) {
      Object.defineProperty(window, BRIDGE_GLOBAL, { value: undefined, writable: false, configurable: false });
    }
  } catch (e) {}

  // A form is reported once the document has been quiet this long, and at
  // the latest this long after the first change, however busy the page is.
  var QUIET_MS = 250;
  var LONGEST_WAIT_MS = 1000;
  // A click in a login form followed within this time by a request the page
  // sends itself (fetch, XMLHttpRequest) is a login sent by script.
  var SCRIPT_SEND_MS = 5000;
  // The user name typed on the first step of a two-step login is kept this
  // long for the password step, in this tab's session storage.
  var USER_STEP_KEY = '__orvantaLoginUser';
  var USER_STEP_MS = 10 * 60 * 1000;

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
    if (!invoke) return;
    try {
      var pending = callFunction(invoke, bridge, ['login_autofill_event', { event: event }]);
      if (pending && typeof pending.then === 'function') pending.then(null, logFailure);
    } catch (error) {
      logFailure(error);
    }
  }

  function eventOf(kind, forms, extra) {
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
    return event;
  }

  // Forms inside shadow roots: their submit events do not leave the root.
  var watchedRoots = typeof WeakSet === 'function' ? new WeakSet() : null;
  function watchRoots(containers) {
    for (var i = 0; i < containers.length; i++) {
      var root = rootOf(containers[i].el);
      if (root === document || !watchedRoots || watchedRoots.has(root)) continue;
      watchedRoots.add(root);
      root.addEventListener('submit', onSubmit, true);
    }
  }

  function scan() {
    var containers = loginContainers();
    watchRoots(containers);
    return containers;
  }

  function notify(kind, extra) {
    try {
      var forms = scan().map(recordOf);
      if (kind !== 'login_submit' && forms.length === 0) return;
      send(eventOf(kind, forms, extra));
    } catch (e) {}
  }

  // ----- Login forms: reported once per load, and again when they change.

  var lastReported = null;
  var firstChangeAt = 0;
  var reportTimer = null;

  function signature(forms) {
    return JSON.stringify(forms.map(function (f) {
      return [f.formId, f.action, f.fields.map(function (d) { return [d.id, d.name, d.type]; })];
    }));
  }

  function reportForms() {
    reportTimer = null;
    firstChangeAt = 0;
    try {
      var forms = scan().map(recordOf);
      if (forms.length === 0) return;
      var sig = signature(forms);
      if (sig === lastReported) return;
      lastReported = sig;
      send(eventOf('login_forms', forms, {}));
    } catch (e) {}
  }

  function scheduleReport() {
    var now = Date.now();
    if (!firstChangeAt) firstChangeAt = now;
    if (reportTimer !== null) clearTimeout(reportTimer);
    reportTimer = setTimeout(reportForms, Math.max(0, Math.min(QUIET_MS, firstChangeAt + LONGEST_WAIT_MS - now)));
  }

  // ----- Two-step logins: the user name of the first step.

  function rememberUser(value) {
    if (!value) return;
    try {
      sessionStorage.setItem(USER_STEP_KEY, JSON.stringify({ user: value, at: Date.now() }));
    } catch (e) {}
  }

  function recalledUser() {
    try {
      var kept = JSON.parse(sessionStorage.getItem(USER_STEP_KEY) || 'null');
      if (kept && typeof kept.user === 'string' && Date.now() - kept.at < USER_STEP_MS) return kept.user;
    } catch (e) {}
    return '';
  }

  function onInput(ev) {
    try {
      var el = targetOf(ev);
      if (!el || el.tagName !== 'INPUT' || !isUserInput(el)) return;
      var form = el.form || (el.closest && el.closest('form'));
      if (form && passwordInputs(form).length) return;
      var stepInput = form ? userStepInput(form) : lower(attr(el, 'autocomplete')).indexOf('username') >= 0 ? el : null;
      if (stepInput === el) rememberUser(String(el.value || ''));
    } catch (e) {}
  }

  // ----- Submissions.

  // The user name of a submitted container: an input whose autocomplete
  // names a user name or whose name names a user or login; else the last
  // email input; else the first text-like input; else the user name of the
  // two-step login's first step.
  function submittedUserName(container) {
    var inputs = deepAll(container, 'input');
    var chosen = null;
    for (var i = 0; i < inputs.length; i++) {
      var el = inputs[i];
      var type = inputType(el);
      if (type === 'hidden' || type === 'submit' || type === 'checkbox' || type === 'radio' || isPasswordInput(el)) {
        continue;
      }
      if (!chosen) chosen = el;
      var ac = lower(attr(el, 'autocomplete'));
      var name = lower(attr(el, 'name'));
      if (ac.indexOf('username') >= 0 || name.indexOf('user') >= 0 || name.indexOf('login') >= 0) {
        chosen = el;
        break;
      }
      if (ac.indexOf('email') >= 0 || type === 'email') chosen = el;
    }
    var value = chosen && chosen.value != null ? String(chosen.value) : '';
    return value || recalledUser();
  }

  // What a submission of `container` reports, or null when no password input
  // holds a value. In sign-up and change-password forms the new password is
  // the one to save; the current one goes separately.
  function submission(container, formAction) {
    var passwords = passwordInputs(container).filter(function (el) {
      return el.value != null && String(el.value) !== '';
    });
    if (passwords.length === 0) return null;
    var fresh = null;
    var current = null;
    for (var i = 0; i < passwords.length; i++) {
      var role = passwordRole(passwords[i]);
      if (role === 'new' && !fresh) fresh = passwords[i];
      if (role === 'current' && !current) current = passwords[i];
    }
    if (fresh && !current && passwords[0] !== fresh && passwordRole(passwords[0]) === '') current = passwords[0];
    var chosen = fresh || passwords[0];
    var username = submittedUserName(container);
    rememberUser(username);
    return {
      username: username,
      password: String(chosen.value),
      currentPassword: fresh && current ? String(current.value) : '',
      formAction: formAction
    };
  }

  var lastSubmission = '';

  function report(extra) {
    lastSubmission = extra.username + '\u0000' + extra.password;
    pendingSend = null;
    notify('login_submit', extra);
  }

  function onSubmit(ev) {
    try {
      var form = targetOf(ev);
      if (!form || form.tagName !== 'FORM') return;
      if (passwordInputs(form).length === 0) {
        var step = userStepInput(form);
        if (step) rememberUser(String(step.value || ''));
        return;
      }
      var extra = submission(form, formAction(form));
      if (extra) report(extra);
      else {
        notify('login_submit', {
          username: submittedUserName(form), password: '', currentPassword: '', formAction: formAction(form)
        });
      }
    } catch (e) {}
  }

  // Logins the page sends itself: a click or Enter in a login container with
  // a password typed in, followed by the page's own request, by form.submit()
  // (the page unloads) or by a navigation the script starts.
  var pendingSend = null;

  function isButton(el) {
    if (!el || !el.closest) return false;
    return !!el.closest('button, input[type="submit"], input[type="button"], input[type="image"], [role="button"]');
  }

  // The login container with a password typed in that the click or key
  // press belongs to: the one holding its target, else, for a button
  // outside every container, the only one.
  function containerHolding(el) {
    var containers = scan();
    var filled = containers.filter(function (c) {
      return passwordInputs(c.el).some(function (p) { return p.value; });
    });
    for (var i = 0; i < filled.length; i++) {
      if (filled[i].el.contains(el)) return filled[i];
    }
    return filled.length === 1 && isButton(el) ? filled[0] : null;
  }

  function onInteraction(ev) {
    try {
      if (ev.type === 'keydown' && ev.key !== 'Enter') return;
      var container = containerHolding(targetOf(ev));
      if (!container) return;
      var action = container.form ? formAction(container.el) : '';
      var extra = submission(container.el, action);
      if (extra) pendingSend = { container: container, action: action, extra: extra, at: Date.now() };
    } catch (e) {}
  }

  function sendPending() {
    try {
      if (!pendingSend || Date.now() - pendingSend.at > SCRIPT_SEND_MS) return;
      var extra = submission(pendingSend.container.el, pendingSend.action) || pendingSend.extra;
      if (extra.username + '\u0000' + extra.password === lastSubmission) return;
      report(extra);
    } catch (e) {}
  }

  // A navigation the page's script starts while a password is typed in sends
  // that login; one the user starts (a link) sends only a login the user
  // just asked for.
  function onNavigate(ev) {
    try {
      if (pendingSend || (ev && ev.userInitiated)) return sendPending();
      var containers = scan();
      for (var i = 0; i < containers.length; i++) {
        var action = containers[i].form ? formAction(containers[i].el) : '';
        var extra = submission(containers[i].el, action);
        if (extra && extra.username + '\u0000' + extra.password !== lastSubmission) return report(extra);
      }
    } catch (e) {}
  }

  function watchOwnRequests() {
    try {
      new PerformanceObserver(function (list) {
        var entries = list.getEntries();
        for (var i = 0; i < entries.length; i++) {
          var by = entries[i].initiatorType;
          if (by === 'fetch' || by === 'xmlhttprequest' || by === 'beacon') return sendPending();
        }
      }).observe({ type: 'resource' });
    } catch (e) {}
  }

  // ----- Focus.

  function targetOf(ev) {
    try {
      var path = ev.composedPath ? ev.composedPath() : null;
      return path && path.length ? path[0] : ev.target;
    } catch (e) {
      return ev.target;
    }
  }

  // Reported after the focus has been handled: the scan is not the page's
  // business and should not hold up its own focus handlers.
  function onFocusIn(ev) {
    try {
      if (isPasswordInput(targetOf(ev))) setTimeout(notify, 0, 'password_focus', {});
    } catch (e) {}
  }

  function observeDomChanges() {
    try {
      if (!document.documentElement || typeof MutationObserver !== 'function') return;
      new MutationObserver(scheduleReport).observe(document.documentElement, {
        childList: true, subtree: true, attributes: true, attributeFilter: ['type']
      });
    } catch (e) {}
  }

  function onReady() {
    observeDomChanges();
    scheduleReport();
  }

  try {
    document.addEventListener('focusin', onFocusIn, true);
    document.addEventListener('submit', onSubmit, true);
    document.addEventListener('input', onInput, true);
    document.addEventListener('click', onInteraction, true);
    document.addEventListener('keydown', onInteraction, true);
    window.addEventListener('pagehide', sendPending, true);
    if (window.navigation && typeof window.navigation.addEventListener === 'function') {
      window.navigation.addEventListener('navigate', onNavigate);
    }
    window.addEventListener('pageshow', function (ev) {
      if (!ev.persisted) return;
      lastReported = null;
      scheduleReport();
    });
    watchOwnRequests();
    // Injected at document start, the hook reports once the document is
    // parsed, without waiting for its images and other resources.
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', onReady);
    } else {
      onReady();
    }
  } catch (e) {}
})();
